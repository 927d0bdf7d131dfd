// The one writer: pretty and compact layout, text escaping and numbers, for
// records and untyped values alike.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "api/json/fixtures.h"
#include "api/json/record.h"

namespace plx::api::jsontest {
namespace {

// Reads text as an untyped value. A failed read fails the test but still returns a
// default-constructed JsonValue, so the caller's expectation runs.
JsonValue parse(std::string_view text) {
  auto v = read_json<JsonValue>(text);
  EXPECT_TRUE(v.ok()) << text;
  return v.ok() ? *v : JsonValue();
}

// Fields are set out of order yet written alphabetically. kind and state print "issue" and "open"
// without being set, and created_at is written as null when unset. parent_id appears only because
// it is set here; it is absent from an unset Note.
TEST(Writer, PrettyLayoutOfRecords) {
  TicketList list;
  Ticket& t = list.items.emplace_back();
  t.body = "Steps are in the log";
  Note& n = t.comments.emplace_back();
  n.body = "Looks fine";
  n.id = 7;
  n.parent_id = -1;
  t.number = NonZeroU64(12);
  t.title = "Crash on start";
  EXPECT_EQ(write_pretty(list),
            "{\n"
            "  \"items\": [\n"
            "    {\n"
            "      \"body\": \"Steps are in the log\",\n"
            "      \"comments\": [\n"
            "        {\n"
            "          \"body\": \"Looks fine\",\n"
            "          \"created_at\": null,\n"
            "          \"id\": 7,\n"
            "          \"parent_id\": -1\n"
            "        }\n"
            "      ],\n"
            "      \"kind\": \"issue\",\n"
            "      \"number\": 12,\n"
            "      \"state\": \"open\",\n"
            "      \"title\": \"Crash on start\"\n"
            "    }\n"
            "  ]\n"
            "}");
  // The compact form holds the same members with no whitespace outside the texts.
  EXPECT_EQ(write_compact(list),
            R"({"items":[{"body":"Steps are in the log","comments":[{"body":"Looks fine","created_at":null,"id":7,)"
            R"("parent_id":-1}],"kind":"issue","number":12,"state":"open","title":"Crash on start"}]})");
}

// Empty arrays and objects stay on one line as [] and {}, even in pretty mode, while each element
// of a non-empty one goes on its own line two spaces deeper.
TEST(Writer, EmptyContainersAndEmptyRecords) {
  EXPECT_EQ(write_pretty(TicketList{}), "{\n  \"items\": []\n}");
  EXPECT_EQ(write_compact(TicketList{}), R"({"items":[]})");
  EXPECT_EQ(write_compact(Edit{}), "{}");
  EXPECT_EQ(write_pretty(std::vector<Note>{}), "[]");
  Note n;
  n.body = "b";
  // A Note with only body set writes id 0 and created_at null.
  EXPECT_EQ(write_pretty(std::vector<Note>{n}),
            "[\n  {\n    \"body\": \"b\",\n    \"created_at\": null,\n    \"id\": 0\n  }\n]");
  EXPECT_EQ(write_pretty(parse(R"({"a": [], "b": {}, "c": [1, {"d": null}, [[]]]})")),
            "{\n"
            "  \"a\": [],\n"
            "  \"b\": {},\n"
            "  \"c\": [\n"
            "    1,\n"
            "    {\n"
            "      \"d\": null\n"
            "    },\n"
            "    [\n"
            "      []\n"
            "    ]\n"
            "  ]\n"
            "}");
}

// Untyped JSON in the record's meta member is indented at the record's depth and its keys are
// sorted too, "a" before "z", though the input had them reversed.
TEST(Writer, UntypedValuesInsideRecordsShareTheLayout) {
  Pull p;
  p.meta = parse(R"({"z": [true, "x"], "a": {"k": 1.5}})").get<JsonObject>();
  EXPECT_EQ(write_pretty(p),
            "{\n"
            "  \"kind\": \"pull_request\",\n"
            "  \"meta\": {\n"
            "    \"a\": {\n"
            "      \"k\": 1.5\n"
            "    },\n"
            "    \"z\": [\n"
            "      true,\n"
            "      \"x\"\n"
            "    ]\n"
            "  }\n"
            "}");
}

TEST(Writer, TextEscaping) {
  struct Case {
    std::string text;
    std::string written;
  };
  const Case cases[] = {
      {"\t\x1f\"/\xC3\xA9", R"("\t\u001f\"/)" "\xC3\xA9\""},
      {std::string("\0\x01\x0b\x7f", 4), R"("\u0000\u0001\u000b)" "\x7f\""},
      {"\b\f\n\r\\", R"("\b\f\n\r\\")"},
      {"\xF0\x9F\x98\x80 plain", "\"\xF0\x9F\x98\x80 plain\""},
  };
  for (const auto& c : cases) {
    Note n;
    n.body = c.text;
    EXPECT_EQ(write_compact(n), "{\"body\":" + c.written + ",\"created_at\":null,\"id\":0}");
    // A standalone untyped text uses the same escaping as the record member.
    EXPECT_EQ(write_compact(JsonValue(c.text)), c.written);
    // What is written reads back to the same text.
    auto back = read_json<std::string>(c.written);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, c.text);
  }
}

TEST(Writer, UntypedNumbers) {
  struct Case {
    JsonValue value;
    std::string written;
  };
  // Doubles are written with a "." or an exponent so they read back as floating point, while
  // integers have neither. 9007199254740993.0 is already stored as the nearest double, so it
  // prints 9007199254740992.0. Infinity and NaN print null.
  const Case cases[] = {
      {JsonValue(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {JsonValue(std::int64_t{-9223372036854775807 - 1}), "-9223372036854775808"},
      {JsonValue(5), "5"},
      {JsonValue(1.0), "1.0"},
      {JsonValue(100.0), "100.0"},
      {JsonValue(0.0), "0.0"},
      {JsonValue(-0.0), "-0.0"},
      {JsonValue(-3.0), "-3.0"},
      // Whole numbers up to 16 digits: the digits, zeros, ".0".
      {JsonValue(123000.0), "123000.0"},
      {JsonValue(100000.0), "100000.0"},
      {JsonValue(1e15), "1000000000000000.0"},
      {JsonValue(9007199254740993.0), "9007199254740992.0"},
      // A fraction with up to 16 digits before the point.
      {JsonValue(123456.789), "123456.789"},
      {JsonValue(-1.5), "-1.5"},
      {JsonValue(1234567890123456.8), "1234567890123456.8"},
      // Below 1, down to four zeros after the point.
      {JsonValue(0.1), "0.1"},
      {JsonValue(0.0001), "0.0001"},
      {JsonValue(0.00001), "0.00001"},
      {JsonValue(0.000012345), "0.000012345"},
      {JsonValue(-0.5), "-0.5"},
      // Everything else with an exponent: no "+", no leading zeros.
      {JsonValue(1e16), "1e16"},
      {JsonValue(1.2345e17), "1.2345e17"},
      {JsonValue(18446744073709551616.0), "1.8446744073709552e19"},
      {JsonValue(1e300), "1e300"},
      {JsonValue(1.5e300), "1.5e300"},
      {JsonValue(1e-6), "1e-6"},
      {JsonValue(1.25e-6), "1.25e-6"},
      {JsonValue(1e-7), "1e-7"},
      {JsonValue(-2.5e-10), "-2.5e-10"},
      {JsonValue(-2.5e-300), "-2.5e-300"},
      {JsonValue(5e-324), "5e-324"},
      {JsonValue(std::numeric_limits<double>::max()), "1.7976931348623157e308"},
      {JsonValue(std::numeric_limits<double>::infinity()), "null"},
      {JsonValue(std::nan("")), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(write_compact(c.value), c.written);
    // null would read back as a null, not as the number, so those cases skip the round trip.
    if (c.written != "null") {
      auto back = read_json<JsonValue>(c.written);
      ASSERT_TRUE(back.ok());
      // A non-negative signed integer reads back as unsigned; e.g. JsonValue(5) returns as
      // number_unsigned, so the expected type is adjusted. The value comparison below still
      // expects equality.
      EXPECT_EQ(back->type(), c.value.type() == JsonValue::value_t::number_integer && c.value.get<std::int64_t>() >= 0
                                  ? JsonValue::value_t::number_unsigned
                                  : c.value.type())
          << c.written;
      EXPECT_EQ(*back, c.value) << c.written;
    }
  }
}

// The reader stores non-negative integers as unsigned and negative ones as signed. Anything with a
// fraction or exponent, or past 64 bits, becomes a double.
TEST(UntypedValues, NumberStorage) {
  struct Case {
    std::string text;
    JsonValue::value_t type;
  };
  const Case cases[] = {
      {"0", JsonValue::value_t::number_unsigned},
      {"18446744073709551615", JsonValue::value_t::number_unsigned},
      {"-1", JsonValue::value_t::number_integer},
      {"-9223372036854775808", JsonValue::value_t::number_integer},
      {"18446744073709551616", JsonValue::value_t::number_float},
      {"-9223372036854775809", JsonValue::value_t::number_float},
      {"5.0", JsonValue::value_t::number_float},
      {"1e3", JsonValue::value_t::number_float},
  };
  for (const auto& c : cases) {
    auto v = read_json<JsonValue>(c.text);
    ASSERT_TRUE(v.ok()) << c.text;
    EXPECT_EQ(v->type(), c.type) << c.text;
  }
  // -0 is an integer and prints 0, while 5.0 and 1e3 stay doubles and print 5.0 and 1000.0. The
  // 20-digit integer overflows 64 bits and prints with an exponent.
  EXPECT_EQ(write_compact(parse("[5.0, 1e3, -0, 18446744073709551616]")), "[5.0,1000.0,0,1.8446744073709552e19]");
}

TEST(UntypedValues, ObjectsKeepByteOrderAndTheLastDuplicate) {
  // The repeated key b keeps its last value, 5. Keys sort by byte value: the empty key comes
  // first, "B" before "a", and the two-byte key last.
  JsonValue v = parse("{\"b\": 1, \"\xC3\xA9\": 2, \"B\": 3, \"a\": 4, \"b\": 5, \"\": 6}");
  EXPECT_EQ(write_compact(v), "{\"\":6,\"B\":3,\"a\":4,\"b\":5,\"\xC3\xA9\":2}");
  // Inserted in any order, written in byte order.
  JsonValue built = JsonObject{};
  built["title"] = "x";
  built["body"] = nullptr;
  built["Zeta"] = JsonArray{1, "two"};
  EXPECT_EQ(write_compact(built), R"({"Zeta":[1,"two"],"body":null,"title":"x"})");
  auto obj = read_json<JsonObject>(R"({"k": {"n": [1]}})");
  ASSERT_TRUE(obj.ok());
  EXPECT_EQ(write_pretty(*obj), "{\n  \"k\": {\n    \"n\": [\n      1\n    ]\n  }\n}");
  // Reading a JsonObject accepts only an object; an array fails with "expected a map" at its first
  // byte.
  EXPECT_EQ(outcome(read_json<JsonObject>("[1]")), "invalid type: sequence, expected a map at line 1 column 1");
}

}  // namespace
}  // namespace plx::api::jsontest
