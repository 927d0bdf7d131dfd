/*
 * Checks that parse_version accepts exactly three dot-separated unsigned decimal parts and rejects
 * every other form, and that parsed versions order numerically rather than as text.
 */
#include "update/version.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>


namespace plx::update {
namespace {

TEST(ParseVersion, AcceptsThreeUnsignedParts) {
  struct Case {
    const char* text;
    Version expected;
  };
  // Leading plus signs and leading zeros are dropped, and each part may reach the largest 64-bit
  // unsigned value.
  const Case cases[] = {
      {"0.1.0", {0, 1, 0}},
      {"10.20.30", {10, 20, 30}},
      {"+1.+2.+3", {1, 2, 3}},
      {"007.0.01", {7, 0, 1}},
      {"18446744073709551615.0.18446744073709551615", {18446744073709551615u, 0, 18446744073709551615u}},
  };
  for (const Case& c : cases) {
    const std::optional<Version> parsed = parse_version(c.text);
    // ASSERT stops this case before dereferencing an empty optional.
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(*parsed, c.expected) << c.text;
  }
}

TEST(ParseVersion, RefusesEverythingElse) {
  // Covers wrong part counts, prefixes and suffixes, empty parts, a minus or doubled plus,
  // whitespace, one past the 64-bit maximum, and a full-width digit.
  for (const char* text : {"", "1", "1.2", "1.2.3.4", "v1.2.3", "1.2.3-rc1", "1..3", ".1.2", "1.2.", "-1.2.3",
                           "+.1.2", "++1.2.3", "1.2. 3", " 1.2.3", "1.2.3 ", "1.2.3\n", "18446744073709551616.0.0",
                           "1.2.x", "１.2.3"}) {
    EXPECT_FALSE(parse_version(text).has_value()) << '"' << text << '"';
  }
}

TEST(ParseVersion, ComparesAsNumbers) {
  // As text "10" sorts before "9", so this fails unless parts compare as numbers.
  EXPECT_GT(*parse_version("0.10.0"), *parse_version("0.9.9"));
  EXPECT_GT(*parse_version("1.0.0"), *parse_version("0.99.99"));
  EXPECT_GT(*parse_version("0.1.10"), *parse_version("0.1.9"));
  EXPECT_EQ(*parse_version("+0.1.0"), *parse_version("0.1.0"));
  EXPECT_LT(*parse_version("0.1.0"), *parse_version("0.1.1"));
}

}  // namespace
}  // namespace plx::update
