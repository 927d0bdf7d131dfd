#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace plx::platform {
namespace {

TEST(AsciiCase, LowersOnlyTheAsciiLetters) {
  // The neighbours of A-Z, and UTF-8 bytes whose low bits look like letters.
  const std::string text = "@AZ[`az{ \xC3\x84\xC3\xA4 \xC4\xB0";
  EXPECT_EQ(ascii_lower(text), "@az[`az{ \xC3\x84\xC3\xA4 \xC4\xB0");
  EXPECT_EQ(ascii_lower(std::string_view("a\0B", 3)), std::string("a\0b", 3));
}

TEST(AsciiCase, ComparesIgnoringOnlyAsciiCase) {
  EXPECT_TRUE(ascii_iequals("Content-Type", "content-TYPE"));
  EXPECT_TRUE(ascii_iequals("", ""));
  EXPECT_FALSE(ascii_iequals("content-type", "content-typ"));
  EXPECT_FALSE(ascii_iequals("[", "{"));  // 0x5B and 0x7B differ by the case bit but are not letters
  EXPECT_FALSE(ascii_iequals("@", "`"));
  EXPECT_FALSE(ascii_iequals("\xC3\x84", "\xC3\xA4"));  // Ä and ä are different bytes, not ASCII case
}

TEST(Decimal, ReadsAnOptionalPlusThenDigitsAndNamesTheFirstFault) {
  using F = DecimalFault;
  struct Case {
    std::string_view text;
    std::uint64_t value;
    DecimalFault fault;
  };
  const Case cases[] = {
      {"0", 0, F::none},
      {"007", 7, F::none},
      {"+42", 42, F::none},
      {"18446744073709551615", 18446744073709551615u, F::none},
      {"", 0, F::empty},
      {"+", 0, F::not_a_digit},
      {"-", 0, F::not_a_digit},
      {"-1", 0, F::not_a_digit},
      {"++1", 0, F::not_a_digit},
      {"1 ", 0, F::not_a_digit},
      {"\xD9\xA3", 0, F::not_a_digit},  // ARABIC-INDIC DIGIT THREE is no ASCII digit
      {"18446744073709551616", 0, F::too_large},
      {"99999999999999999999x", 0, F::too_large},  // the overflow comes first
      {"1x99999999999999999999", 0, F::not_a_digit},
  };
  for (const Case& c : cases) {
    const Decimal parsed = parse_decimal(c.text);
    EXPECT_EQ(parsed.fault, c.fault) << "'" << c.text << "'";
    EXPECT_EQ(parsed.value, c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace plx::platform
