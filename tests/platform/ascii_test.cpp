#include "platform/ascii.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace plx::platform
