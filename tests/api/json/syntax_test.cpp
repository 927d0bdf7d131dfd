// Malformed documents: every syntax message with its position, on the
// untyped path, inside a skipped value of an unknown key and inside a typed
// text field.

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "api/json/fixtures.h"
#include "api/json/record.h"

namespace plx::api::jsontest {
namespace {

struct SyntaxCase {
  std::string input;
  std::string message;
  std::size_t column;  // on line 1
  bool embeds;         // the failure lies inside the value, so it stays the same inside a member
};

const SyntaxCase kSyntax[] = {
    {"", "EOF while parsing a value", 0, true},
    {"   ", "EOF while parsing a value", 3, true},
    {"\xEF\xBB\xBF{}", "expected value", 1, true},
    {"@", "expected value", 1, true},
    {"[1, 2", "EOF while parsing a list", 5, true},
    {"[", "EOF while parsing a list", 1, true},
    {"[1,", "EOF while parsing a value", 3, true},
    {"{\"a\": 1", "EOF while parsing an object", 7, true},
    {"{", "EOF while parsing an object", 1, true},
    {"{\"a\"", "EOF while parsing an object", 4, true},
    {"{\"a\": 1,", "EOF while parsing a value", 8, true},
    {"\"abc", "EOF while parsing a string", 4, true},
    {"\"ab\\", "EOF while parsing a string", 4, true},
    {"\"\\u12", "EOF while parsing a string", 5, true},
    {"{\"a\" 1}", "expected `:`", 6, true},
    {"[1 2]", "expected `,` or `]`", 4, true},
    {"{\"a\": 1 \"b\": 2}", "expected `,` or `}`", 9, true},
    {"nul", "EOF while parsing a value", 3, true},
    {"nulx", "expected ident", 4, true},
    {"trUe", "expected ident", 3, true},
    {"fals", "EOF while parsing a value", 4, true},
    {"\"\\x\"", "invalid escape", 3, true},
    {"\"\\u12g4\"", "invalid escape", 6, true},
    {"01", "invalid number", 2, true},
    {"-", "EOF while parsing a value", 1, true},
    {"-a", "invalid number", 2, true},
    {"1.", "EOF while parsing a value", 2, true},
    {"1.a", "invalid number", 3, true},
    {"1e", "EOF while parsing a value", 2, true},
    {"1e+x", "invalid number", 4, true},
    {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string", 3, true},
    {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string", 3, true},
    {"\"\xff\"", "invalid unicode code point", 2, true},
    {"\"\xc3\x28\"", "invalid unicode code point", 2, true},
    {"\"\xed\xa0\x80\"", "invalid unicode code point", 2, true},
    {"{1: 2}", "key must be a string", 2, true},
    {"{\"a\": 1, 2: 3}", "key must be a string", 10, true},
    {"[1,]", "trailing comma", 4, true},
    {"{\"a\": 1,}", "trailing comma", 9, true},
    {"1 2", "trailing characters", 3, false},
    {"{} x", "trailing characters", 4, false},
    {"{}{}", "trailing characters", 3, false},
};

// Escapes that are well-formed but do not pair into a code point: a text
// that is read fails, a skipped one does not.
const SyntaxCase kUnpaired[] = {
    {"\"\\uD800\"", "unexpected end of hex escape", 8, true},
    {"\"\\uD800\\n\"", "unexpected end of hex escape", 9, true},
    {"\"\\uDC00\"", "lone leading surrogate in hex escape", 7, true},
    {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape", 13, true},
};

// Every case of the text readers: the syntax errors and the unpaired escapes.
std::vector<SyntaxCase> read_cases() {
  std::vector<SyntaxCase> all(std::begin(kSyntax), std::end(kSyntax));
  all.insert(all.end(), std::begin(kUnpaired), std::end(kUnpaired));
  return all;
}

TEST(JsonSyntax, UntypedReadingReportsMessageAndPosition) {
  for (const auto& c : read_cases()) {
    auto r = read_json<JsonValue>(c.input);
    ASSERT_FALSE(r.ok()) << c.input;
    EXPECT_EQ(r.error().message, c.message) << c.input;
    EXPECT_EQ(r.error().line, 1u) << c.input;
    EXPECT_EQ(r.error().column, c.column) << c.input;
  }
}

TEST(JsonSyntax, SkippedValueOfUnknownKeyIsCheckedLikeAnyOther) {
  for (const auto& c : kSyntax) {
    if (!c.embeds) continue;
    std::string doc = "{\"zz\":" + c.input;
    auto r = read_json<Note>(doc);
    ASSERT_FALSE(r.ok()) << doc;
    EXPECT_EQ(r.error().message, c.message) << doc;
    EXPECT_EQ(r.error().column, c.column + 6) << doc;
  }
}

TEST(JsonSyntax, MalformedStringInTypedField) {
  for (const auto& c : read_cases()) {
    if (!c.embeds || c.input.empty() || c.input[0] != '"') continue;
    std::string doc = "{\"body\":" + c.input;
    auto r = read_json<Note>(doc);
    ASSERT_FALSE(r.ok()) << doc;
    EXPECT_EQ(r.error().message, c.message) << doc;
    EXPECT_EQ(r.error().column, c.column + 8) << doc;
  }
}

TEST(JsonSyntax, WellFormedUnknownValuesAreSkipped) {
  auto r = read_json<Note>(
      R"({"zz": {"a": [1, -2.5e3, "x\u00e9\ud83d\ude00", null, true, false, {}, []]}, "body": "b", "id": 1})");
  ASSERT_TRUE(r.ok()) << r.error().to_string();
  EXPECT_EQ(r->body, "b");
  EXPECT_EQ(write_compact(*r), R"({"body":"b","created_at":null,"id":1})");
}

TEST(JsonSyntax, SkippedTextsAreCheckedForSyntaxOnly) {
  // Half of a surrogate pair in an unknown key's value, at any depth, in a
  // key of a skipped object, in a record nested in another: not read, no failure.
  for (const auto& c : kUnpaired) {
    for (const std::string& doc : {"{\"zz\":" + c.input + ",\"body\":\"b\",\"id\":1}",
                                   "{\"zz\":[{\"y\":" + c.input + "}],\"body\":\"b\",\"id\":1}",
                                   "{\"zz\":{" + c.input + ":1},\"body\":\"b\",\"id\":1}"})
      EXPECT_EQ(outcome(read_json<Note>(doc)), "ok") << doc;
    const std::string nested = "{\"items\":[{\"comments\":[{\"zz\":" + c.input +
                               ",\"body\":\"b\",\"id\":1}],\"kind\":\"issue\",\"number\":1,\"state\":\"open\","
                               "\"title\":\"t\"}]}";
    EXPECT_EQ(outcome(read_json<TicketList>(nested)), "ok") << nested;
    // As a record's member name it names no field: an unknown member.
    const std::string as_name = "{" + c.input + ":1,\"body\":\"b\",\"id\":1}";
    EXPECT_EQ(outcome(read_json<Note>(as_name)), "ok") << as_name;
  }
  // A whole pair, or a plain escape, in a member name still names its field.
  auto escaped = read_json<Note>(R"({"\u0062ody":"b","id":1,"\ud83d\ude00":2})");
  ASSERT_TRUE(escaped.ok());
  EXPECT_EQ(escaped->body, "b");
  EXPECT_EQ(outcome(read_json<Note>(R"({"\ud800\u0062ody":"b","id":1})")), "missing field `body` at line 1 column 30");
  // The escape itself must still be complete and valid.
  EXPECT_EQ(outcome(read_json<Note>(R"({"zz":"\ud800\x","body":"b","id":1})")), "invalid escape at line 1 column 15");
  EXPECT_EQ(outcome(read_json<Note>(R"({"zz":"\ud800\ud8","body":"b","id":1})")), "invalid escape at line 1 column 18");
  EXPECT_EQ(outcome(read_json<Note>(R"({"zz":"\ud8)")), "EOF while parsing a string at line 1 column 11");
  // Untyped values inside a record are read, so they keep the check.
  EXPECT_EQ(outcome(read_json<Pull>(R"({"kind":"pull_request","meta":{"x":"\ud800"}})")),
            "unexpected end of hex escape at line 1 column 43");
}

TEST(JsonSyntax, LinesCountFromOneAndColumnsRestartAfterLineFeed) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"{\n  \"body\": 5\n}", "invalid type: integer `5`, expected a string at line 2 column 11"},
      {"{\r\n  \"id\": 1,\r\n  \"body\": \"x\"\r\n", "EOF while parsing an object at line 4 column 0"},
      {"{\n  \"id\": 1\n}", "missing field `body` at line 3 column 1"},
      {"{\"body\": \"x\", \"id\": tru\n}", "expected ident at line 2 column 0"},
      {"\n\n", "EOF while parsing a value at line 3 column 0"},
  };
  for (const auto& c : cases) EXPECT_EQ(outcome(read_json<Note>(c.input)), c.expected) << c.input;
}

TEST(JsonSyntax, NumbersBeyondRange) {
  EXPECT_EQ(outcome(read_json<JsonValue>("1e400")), "number out of range at line 1 column 5");
  EXPECT_EQ(outcome(read_json<JsonValue>("-1e400")), "number out of range at line 1 column 6");
  EXPECT_EQ(outcome(read_json<JsonValue>(std::string(400, '9'))), "number out of range at line 1 column 400");
  // Underflow is not an error: the value is zero.
  auto tiny = read_json<JsonValue>("1e-400");
  ASSERT_TRUE(tiny.ok());
  EXPECT_EQ(tiny->get<double>(), 0.0);
  // A skipped number is only checked for its form.
  EXPECT_EQ(outcome(read_json<Note>(R"({"zz": 1e400, "body": "b", "id": 1})")), "ok");
}

}  // namespace
}  // namespace plx::api::jsontest
