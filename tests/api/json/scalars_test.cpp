// Scalars read into typed fields: integer kinds and their ranges, booleans and
// texts, with the "invalid type" / "invalid value" messages on both paths.

#include <gtest/gtest.h>

#include "api/json/fixtures.h"
#include "api/json/record.h"

namespace plx::api::jsontest {
namespace {

// One member of the Numbers fixture, the JSON text written into it, and the outcome that both read
// paths must give.
struct ScalarCase {
  std::string field;
  std::string value;
  std::string expected;  // compact form read back, or the message without position
};

// Out-of-range numbers fail in two ways. One that still parses as a 64-bit integer gives "invalid
// value" with the integer, as 9223372036854775808 does for i64 or -1 for u64. One beyond both
// 64-bit ranges is read as a double and gives "invalid type", e.g. -9223372036854775809 shown as
// -9223372036854776000.0.
TEST(Scalars, IntegerKinds) {
  const ScalarCase cases[] = {
      {"i64", "9223372036854775807", R"({"i64":9223372036854775807})"},
      {"i64", "-9223372036854775808", R"({"i64":-9223372036854775808})"},
      {"i64", "-0", R"({"i64":0})"},
      {"i64", "9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64"},
      {"i64", "-9223372036854775809", "invalid type: floating point `-9223372036854776000.0`, expected i64"},
      {"i64", "1.0", "invalid type: floating point `1.0`, expected i64"},
      {"i64", "1e3", "invalid type: floating point `1000.0`, expected i64"},
      {"i64", "0.5", "invalid type: floating point `0.5`, expected i64"},
      {"i64", "1E-7", "invalid type: floating point `0.0000001`, expected i64"},
      {"i64", "\"5\"", "invalid type: string \"5\", expected i64"},
      {"i64", "true", "invalid type: boolean `true`, expected i64"},
      {"i64", "[1]", "invalid type: sequence, expected i64"},
      {"i64", "{}", "invalid type: map, expected i64"},
      {"u64", "0", R"({"u64":0})"},
      {"u64", "18446744073709551615", R"({"u64":18446744073709551615})"},
      {"u64", "18446744073709551616", "invalid type: floating point `18446744073709552000.0`, expected u64"},
      {"u64", "-1", "invalid value: integer `-1`, expected u64"},
      {"u64", "false", "invalid type: boolean `false`, expected u64"},
      {"nz", "1", R"({"nz":1})"},
      {"nz", "18446744073709551615", R"({"nz":18446744073709551615})"},
      {"nz", "0", "invalid value: integer `0`, expected a nonzero u64"},
      {"nz", "-3", "invalid value: integer `-3`, expected a nonzero u64"},
      {"nz", "\"12\"", "invalid type: string \"12\", expected a nonzero u64"},
      {"nz", "2.5", "invalid type: floating point `2.5`, expected a nonzero u64"},
      {"u16", "65535", R"({"u16":65535})"},
      {"u16", "65536", "invalid value: integer `65536`, expected u16"},
      {"u16", "-1", "invalid value: integer `-1`, expected u16"},
  };
  for (const auto& c : cases) {
    std::string doc = "{\"" + c.field + "\": " + c.value + "}";
    std::string text = via_text<Numbers>(doc);
    // The text path appends " at line L column C", so only the part before it is compared; the
    // value path carries no position and must match exactly.
    EXPECT_EQ(text.substr(0, text.find(" at line ")), c.expected) << doc;
    EXPECT_EQ(via_value<Numbers>(doc), c.expected) << doc;
  }
}

TEST(Scalars, TextsAndBooleans) {
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case texts[] = {
      {R"("")", R"("")"},
      {R"("op\u0065n\/\"\\\b\f\n\r\t")", R"("open/\"\\\b\f\n\r\t")"},
      {R"("\u00e9\ud83d\ude00")", "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {"5", "invalid type: integer `5`, expected a string at line 1 column 1"},
      {"-5.25", "invalid type: floating point `-5.25`, expected a string at line 1 column 5"},
      {"null", "invalid type: null, expected a string at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected a string at line 1 column 4"},
  };
  for (const auto& c : texts) EXPECT_EQ(via_text<std::string>(c.input), c.expected) << c.input;

  const Case bools[] = {
      {"true", "true"},
      {" false ", "false"},
      {R"("5")", "invalid type: string \"5\", expected a boolean at line 1 column 3"},
      {R"("a\"b\\c\nd\u0001")",
       "invalid type: string \"a\\\"b\\\\c\\nd\\u{1}\", expected a boolean at line 1 column 18"},
      // DEL and C1 controls (U+009B is a terminal's CSI) are escaped like C0; other Unicode is kept.
      {"\"\x7F\\u009b[2J\xC2\x85\xC2\xA0\xC3\xA9\"",
       "invalid type: string \"\\u{7f}\\u{9b}[2J\\u{85}\xC2\xA0\xC3\xA9\", expected a boolean at line 1 column 18"},
      {"1", "invalid type: integer `1`, expected a boolean at line 1 column 1"},
      {"null", "invalid type: null, expected a boolean at line 1 column 4"},
      {"True", "expected value at line 1 column 1"},
  };
  // "True" is no JSON literal, so it fails as syntax ("expected value") rather than with a type
  // message.
  for (const auto& c : bools) EXPECT_EQ(via_text<bool>(c.input), c.expected) << c.input;
}

// A message quotes at most 4 KiB of a text it was given, never half a
// character, and says how long the whole text was.
TEST(Scalars, AHugeTextIsQuotedCut) {
  // 4095 one-byte letters put the 4096-byte limit inside the following three-byte character, so
  // the quote stops after the letters rather than splitting that character.
  const std::string letters(4095, 'x');
  const std::string doc = "{\"i64\": \"" + letters + "\xe2\x82\xac" + std::string(1000, '\x7f') + "\"}";
  const std::string message = "invalid type: string \"" + letters + "\"... [5098 bytes in all], expected i64";
  // The length counts raw bytes, 4095 + 3 + 1000 = 5098. Column 5108 is the closing quote: the 9
  // bytes before the text, plus 5098, plus one.
  EXPECT_EQ(via_text<Numbers>(doc), message + " at line 1 column 5108");
  // The value path reports the same message with no position.
  EXPECT_EQ(via_value<Numbers>(doc), message);
  // Up to the limit, the text is quoted whole.
  const std::string whole = "{\"i64\": \"" + std::string(4096, '\x7f') + "\"}";
  std::string escaped_whole;
  for (int i = 0; i < 4096; ++i) escaped_whole += "\\u{7f}";
  EXPECT_EQ(via_value<Numbers>(whole), "invalid type: string \"" + escaped_whole + "\", expected i64");
}

}  // namespace
}  // namespace plx::api::jsontest
