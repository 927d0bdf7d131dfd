// Input documents read from JSON text (sent again in compact form) and the
// three bodies made from untyped values.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "api/bodies.h"
#include "api/json/value.h"
#include "api/value_bodies.h"

namespace plx::api {
namespace {

// Forty lower-case hex digits, which satisfy the commit pattern.
const std::string kSha = "0123456789abcdef0123456789abcdef01234567";

// The body the document would be sent as, or "error: " and the message with
// its position.
template <class T>
std::string sent(std::string_view document) {
  // Reads the text and writes it back compactly, so a passing row shows both what is kept and the
  // output order: fields come out sorted by name.
  auto read = read_json<T>(document);
  // to_string appends the position of the offending token. In {"body": ""} column 11 is the
  // closing quote of the empty value. For an upper-case sha, 15 characters of prefix plus 40
  // digits put the closing quote at column 56.
  if (!read) return "error: " + read.error().to_string();
  return write_compact(*read);
}

// The message without its position.
template <class T>
std::string message(std::string_view document) {
  auto read = read_json<T>(document);
  // Returns "read" on success, so a row using this helper expects a failure and compares only the
  // message, not where it occurred.
  return read ? std::string("read") : read.error().message;
}

// run is either sent<T> or message<T>, letting one table mix rows that check output with rows that
// check only the error text.
struct Case {
  const char* what;
  std::string (*run)(std::string_view);
  std::string input;
  std::string expected;
};

TEST(InputDocuments, ReadAndSentAgain) {
  const std::string finding = R"({"body":"b","line":5,"path":"p.c","side":"new"})";
  // Unknown keys are dropped at any depth. A record may be a positional array in field order, as
  // ["b",5,"p.c","new"] is for a finding. A NewReview without a verdict is sent with "commented",
  // and a verdict may also be a tagged map. Its empty comments list is dropped, but an empty body
  // is kept. A null start_line is dropped, and a start_line beyond line is accepted. In EditIssue
  // a null title is dropped but an empty labels list stays, and a repeated key is an error.
  const std::vector<Case> cases = {
      {"comment with an extra nested key", sent<NewComment>, R"({"body":"x","extra":[{"a":[1,{"b":null}]}]})",
       R"({"body":"x"})"},
      {"comment empty object", sent<NewComment>, "{}", "error: missing field `body` at line 1 column 2"},
      {"comment null body", message<NewComment>, R"({"body": null})", "invalid type: null, expected a string"},
      {"comment empty body", sent<NewComment>, R"({"body": ""})",
       "error: shorter than 1 characters at line 1 column 11"},
      {"comment array form", sent<NewComment>, R"(["x"])", R"({"body":"x"})"},
      {"comment empty array", message<NewComment>, "[]",
       "invalid length 0, expected struct NewComment with 1 element"},
      {"comment array too long", message<NewComment>, R"(["x","y"])", "trailing characters"},
      {"comment array trailing comma", message<NewComment>, R"(["x",])", "trailing comma"},
      {"comment not an object", message<NewComment>, "5", "invalid type: integer `5`, expected struct NewComment"},
      {"review with only commit_sha", sent<NewReview>, R"({"commit_sha":")" + kSha + R"("})",
       R"({"commit_sha":")" + kSha + R"(","verdict":"commented"})"},
      {"review without commit_sha", message<NewReview>, R"({"comments":[)" + finding + "]}",
       "missing field `commit_sha`"},
      {"review upper-case sha", sent<NewReview>,
       R"({"commit_sha":"0123456789ABCDEF0123456789abcdef01234567"})",
       "error: doesn't match pattern \"^[0-9a-f]{40}$\" at line 1 column 56"},
      {"review comments null", message<NewReview>, R"({"comments":null,"commit_sha":")" + kSha + R"("})",
       "invalid type: null, expected a sequence"},
      {"review comments empty", sent<NewReview>, R"({"comments":[],"commit_sha":")" + kSha + R"(","body":""})",
       R"({"body":"","commit_sha":")" + kSha + R"(","verdict":"commented"})"},
      {"review verdict null", message<NewReview>, R"({"verdict":null,"commit_sha":")" + kSha + R"("})",
       "expected value"},
      {"review verdict tagged", sent<NewReview>, R"({"verdict":{"approved":null},"commit_sha":")" + kSha + R"("})",
       R"({"commit_sha":")" + kSha + R"(","verdict":"approved"})"},
      {"review empty array", message<NewReview>, "[]", "invalid length 2, expected struct NewReview with 4 elements"},
      {"review array without verdict", sent<NewReview>, R"([null,[["b",5,"p.c","new"]],")" + kSha + R"("])",
       R"({"comments":[{"body":"b","line":5,"path":"p.c","side":"new"}],"commit_sha":")" + kSha +
           R"(","verdict":"commented"})"},
      {"finding line 0", message<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[{"body":"b","line":0,"path":"p","side":"old"}]})",
       "invalid value: integer `0`, expected a nonzero u64"},
      {"finding start_line null and an own key", sent<NewReview>,
       R"({"commit_sha":")" + kSha +
           R"(","comments":[{"body":"b","line":3,"path":"p","side":"old","start_line":null,"note":{"x":1}}]})",
       R"({"comments":[{"body":"b","line":3,"path":"p","side":"old"}],"commit_sha":")" + kSha +
           R"(","verdict":"commented"})"},
      {"finding start_line beyond line", sent<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[{"body":"b","line":3,"path":"p","side":"old","start_line":9}]})",
       R"({"comments":[{"body":"b","line":3,"path":"p","side":"old","start_line":9}],"commit_sha":")" + kSha +
           R"(","verdict":"commented"})"},
      {"finding empty path", message<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[{"body":"b","line":3,"path":"","side":"old"}]})",
       "shorter than 1 characters"},
      {"finding missing line and side", message<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[{"body":"b","path":"p"}]})", "missing field `line`"},
      {"finding null line", message<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[{"body":"b","line":null,"path":"p","side":"old"}]})",
       "invalid type: null, expected a nonzero u64"},
      {"finding null side", message<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[{"body":"b","line":1,"path":"p","side":null}]})",
       "expected value"},
      {"finding array form too short", message<NewReview>,
       R"({"commit_sha":")" + kSha + R"(","comments":[["b",5,"p.c"]]})",
       "invalid length 3, expected struct NewInlineFinding with 5 elements"},
      {"edit issue empty object", sent<EditIssue>, "{}", "{}"},
      {"edit issue labels empty", sent<EditIssue>, R"({"labels":[]})", R"({"labels":[]})"},
      {"edit issue null title, empty labels", sent<EditIssue>, R"({"title": null, "labels": []})",
       R"({"labels":[]})"},
      {"edit issue labels null", sent<EditIssue>, R"({"labels":null,"assignees":["a"]})", R"({"assignees":["a"]})"},
      {"edit issue empty title", message<EditIssue>, R"({"title":""})", "shorter than 1 characters"},
      {"edit issue empty body", sent<EditIssue>, R"({"body":""})", R"({"body":""})"},
      {"edit issue duplicate title", message<EditIssue>, R"({"title":"a","title":"b"})", "duplicate field `title`"},
      {"edit issue empty array", sent<EditIssue>, "[]", "{}"},
      {"edit issue not an object", message<EditIssue>, R"("x")",
       "invalid type: string \"x\", expected struct EditIssue"},
  };
  // The input is printed with each failure, since many rows differ in only one value.
  for (const Case& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.what << "\ninput: " << c.input;
}

TEST(InputDocuments, EveryFindingIsSent) {
  std::string document = R"({"commit_sha":")" + kSha + R"(","comments":[)";
  for (int i = 1; i <= 150; ++i) {
    if (i > 1) document += ',';
    document += R"({"body":"b","line":)" + std::to_string(i) + R"(,"path":"p","side":"new"})";
  }
  document += "]}";
  auto review = read_json<NewReview>(document);
  ASSERT_TRUE(review.ok()) << review.error().to_string();
  // All 150 entries survive reading, so reading applies no cap on the number of findings.
  ASSERT_EQ(review->comments.size(), 150u);
  std::string out;
  serialize_new_review(*review, out);
  // The last line number followed by a comma shows that the final entry reached the output. Fields
  // are written in name order, so line is always followed by path.
  EXPECT_NE(out.find(R"("line":150,)"), std::string::npos);
}

// The three helpers build bodies from an untyped JsonValue. Their errors are plain strings with no
// line or column, since there is no source text.
std::string edit_pull(const JsonValue& value) {
  auto r = edit_pull_request_from_value(value);
  return r ? write_compact(*r) : "error: " + r.error();
}
std::string transition(const JsonValue& value) {
  auto r = pull_transition_body_from_value(value);
  return r ? write_compact(*r) : "error: " + r.error();
}
std::string label(const JsonValue& value) {
  auto r = label_create_body_from_value(value);
  return r ? write_compact(*r) : "error: " + r.error();
}

TEST(BodiesFromValues, EditPullRequest) {
  JsonValue all_null = JsonObject{};
  all_null["title"] = nullptr;
  all_null["expected_body"] = nullptr;
  all_null["body"] = nullptr;
  // Every field is optional and null counts as absent, so an object holding three nulls is sent as
  // {}.
  EXPECT_EQ(edit_pull(all_null), "{}");

  JsonValue both_bad = JsonObject{};
  both_bad["title"] = "";
  both_bad["body"] = std::string(100001, 'b');
  // Both title and body break a rule, but only body's error is reported; body comes before title
  // in field order.
  EXPECT_EQ(edit_pull(both_bad), "error: longer than 100000 characters");

  JsonValue long_expected = JsonObject{};
  long_expected["expected_body"] = std::string(200000, 'e');
  long_expected["body"] = std::string(100000, 'b');
  // No limit stops the 200000-character expected_body, so the output is the 30 characters of
  // {"body":"","expected_body":""} plus 300000.
  EXPECT_EQ(edit_pull(long_expected).size(), std::string(R"({"body":"","expected_body":""})").size() + 300000);

  JsonValue title = JsonObject{};
  title["title"] = std::string(257, 't');
  EXPECT_EQ(edit_pull(title), "error: longer than 256 characters");
  title["title"] = std::string(256, 't');
  // 256 is the longest title accepted, matching EditPullRequestTitle's bound.
  EXPECT_EQ(edit_pull(title), R"({"title":")" + std::string(256, 't') + R"("})");
  title["title"] = "";
  EXPECT_EQ(edit_pull(title), "error: shorter than 1 characters");
  title["title"] = 5;
  // A value of the wrong JSON type reports the type mismatch, not a length rule.
  EXPECT_EQ(edit_pull(title), "error: invalid type: integer `5`, expected a string");

  // Four positional values are one more than EditPullRequest's three fields.
  EXPECT_EQ(edit_pull(JsonValue::array({nullptr, nullptr, "t", nullptr})),
            "error: invalid length 4, expected fewer elements in array");
  EXPECT_EQ(edit_pull(JsonValue("x")), "error: invalid type: string \"x\", expected struct EditPullRequest");
}

TEST(BodiesFromValues, PullTransitionBody) {
  JsonValue only_target = JsonObject{};
  only_target["target_ref"] = "main";
  // action is required even when target_ref is present.
  EXPECT_EQ(transition(only_target), "error: missing field `action`");

  JsonValue value = JsonObject{};
  value["action"] = "Ready";
  // Variant names are matched exactly, so "Ready" fails and the message lists all three texts.
  EXPECT_EQ(transition(value), "error: unknown variant `Ready`, expected one of `retarget`, `ready`, `draft`");
  value["action"] = 3;
  // action accepts a string or a single-key map, so an integer and a null are both reported
  // against those two forms.
  EXPECT_EQ(transition(value), "error: invalid type: integer `3`, expected string or map");
  value["action"] = nullptr;
  EXPECT_EQ(transition(value), "error: invalid type: null, expected string or map");
  value["action"] = JsonObject{{"ready", nullptr}};
  // The map form takes its one key as the variant, here ready, and its null value is not sent.
  EXPECT_EQ(transition(value), R"({"action":"ready"})");
  value["action"] = JsonObject{};
  // An empty map names no variant and is rejected.
  EXPECT_EQ(transition(value), "error: invalid value: map, expected map with a single key");
  value["action"] = "retarget";
  value["target_ref"] = "";
  // An empty target_ref is kept, while a null one, below, is left out.
  EXPECT_EQ(transition(value), R"({"action":"retarget","target_ref":""})");
  value["target_ref"] = nullptr;
  EXPECT_EQ(transition(value), R"({"action":"retarget"})");
  // An empty array supplies no positional action, and the message gives the record's field count
  // of 2.
  EXPECT_EQ(transition(JsonValue::array()), "error: invalid length 0, expected struct PullTransitionBody with 2 elements");
}

TEST(BodiesFromValues, LabelCreateBody) {
  // With no fields at all, color is reported, as the first required field in name order.
  EXPECT_EQ(label(JsonObject{}), "error: missing field `color`");

  JsonValue value = JsonObject{};
  value["name"] = "bug";
  value["description"] = nullptr;
  value["color"] = "6B7783";
  value["other"] = 1;
  // The unknown key other is ignored and the null description is left out; color is kept as given,
  // upper-case letters included.
  EXPECT_EQ(label(value), R"({"color":"6B7783","name":"bug"})");
  value["description"] = "";
  // An empty description, unlike a null one, is sent.
  EXPECT_EQ(label(value), R"({"color":"6B7783","description":"","name":"bug"})");
  value["color"] = nullptr;
  value["name"] = nullptr;
  // With both color and name null, only one message is produced.
  EXPECT_EQ(label(value), "error: invalid type: null, expected a string");
  EXPECT_EQ(label(JsonValue::array({"c"})), "error: invalid length 2, expected struct LabelCreateBody with 3 elements");
}

}  // namespace
}  // namespace plx::api
