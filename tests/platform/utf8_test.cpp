#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace plx::platform {
namespace {

const std::string kFffd = "\xEF\xBF\xBD";

// The sequence at the start of the bytes, as text for compact tables.
std::string first_sequence(std::string_view bytes) {
  const Utf8Sequence seq = utf8_sequence(bytes, 0);
  const char* kind = seq.kind == Utf8Sequence::Valid     ? "valid"
                     : seq.kind == Utf8Sequence::Invalid ? "invalid"
                                                         : "truncated";
  return std::string(kind) + " " + std::to_string(seq.length);
}

TEST(Utf8Sequence, TellsValidInvalidAndTruncatedSequencesApart) {
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"a", "valid 1"},
      {std::string("\0", 1), "valid 1"},
      {"\x7F", "valid 1"},
      {"\xC2\x80", "valid 2"},
      {"\xDF\xBF", "valid 2"},
      {"\xE0\xA0\x80", "valid 3"},
      {"\xED\x9F\xBF", "valid 3"},  // U+D7FF, just below the surrogates
      {"\xEE\x80\x80", "valid 3"},  // U+E000, just above them
      {"\xF0\x90\x80\x80", "valid 4"},
      {"\xF4\x8F\xBF\xBFrest", "valid 4"},  // U+10FFFF, the last scalar value
      // Bytes that never lead a sequence.
      {"\x80", "invalid 1"},
      {"\xBF", "invalid 1"},
      {"\xC0\x80", "invalid 1"},
      {"\xC1\xBF", "invalid 1"},
      {"\xF5\x80\x80\x80", "invalid 1"},
      {"\xFF", "invalid 1"},
      // A second byte outside the lead's range: overlong, surrogate, too large.
      {"\xE0\x9F\xBF", "invalid 1"},
      {"\xED\xA0\x80", "invalid 1"},
      {"\xF0\x8F\xBF\xBF", "invalid 1"},
      {"\xF4\x90\x80\x80", "invalid 1"},
      // The maximal ill-formed subpart ends before the first byte that does not fit.
      {"\xC3x", "invalid 1"},
      {"\xE2\x82x", "invalid 2"},
      {"\xF0\x9F\x98x", "invalid 3"},
      {"\xF0\x9F\xC3\xA9", "invalid 2"},
      // The bytes end inside a sequence that was well-formed so far.
      {"\xC3", "truncated 1"},
      {"\xE2\x82", "truncated 2"},
      {"\xF0\x9F\x98", "truncated 3"},
  };
  for (const auto& c : cases) EXPECT_EQ(first_sequence(c.bytes), c.expected) << testing::PrintToString(c.bytes);
}

TEST(Utf8Sequence, LooksOnlyUpToTheEndItIsGiven) {
  const std::string bytes = "\xE2\x82\xAC";
  EXPECT_EQ(utf8_sequence(bytes.data(), bytes.data() + 2).kind, Utf8Sequence::Truncated);
  EXPECT_EQ(utf8_sequence(bytes.data(), bytes.data() + 3).kind, Utf8Sequence::Valid);
  EXPECT_EQ(utf8_sequence(bytes, 1).kind, Utf8Sequence::Invalid);  // a continuation byte alone
}

TEST(FirstUtf8Error, GivesThePositionAndLengthOfTheFirstBadSequence) {
  const struct {
    std::string bytes;
    std::optional<Utf8Error> error;
  } cases[] = {
      {"", std::nullopt},
      {"plain ascii\r\n", std::nullopt},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", std::nullopt},
      {std::string("nul\0inside", 10), std::nullopt},
      {"caf\xE9\n", Utf8Error{3, 1}},
      {"caf\xE9", Utf8Error{3, std::nullopt}},
      {"\x80", Utf8Error{0, 1}},
      {"a\xC0\x80", Utf8Error{1, 1}},
      {"xy\xE2\x82z", Utf8Error{2, 2}},
      {"\xF0\x9F\x98z", Utf8Error{0, 3}},
      {"ok\xF0\x9F\x98", Utf8Error{2, std::nullopt}},
      {"\xC3\xA9\xC3", Utf8Error{2, std::nullopt}},
      {"\xFF", Utf8Error{0, 1}},  // a byte that cannot lead is invalid, also at the end
      {"\xE9\xFF", Utf8Error{0, 1}},  // only the first error counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(first_utf8_error(c.bytes), c.error);
    EXPECT_EQ(is_valid_utf8(c.bytes), !c.error);
  }
}

TEST(LossyUtf8, ReplacesEachInvalidSequenceAndKeepsValidText) {
  EXPECT_EQ(lossy_utf8(""), "");
  EXPECT_EQ(lossy_utf8("plain"), "plain");
  EXPECT_EQ(lossy_utf8("\xC3\xA9"), "\xC3\xA9");
  EXPECT_EQ(lossy_utf8("a\xFF"
                       "b"),
            "a\xEF\xBF\xBD"
            "b");
  // A truncated three-byte sequence is one replacement, then the next character.
  EXPECT_EQ(lossy_utf8("\xE2\x82x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(lossy_utf8("x\xF0\x9F\x98"), "x" + kFffd);
  // Surrogates and overlong forms are not UTF-8.
  EXPECT_EQ(lossy_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(lossy_utf8("\xC0\xAF"), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(lossy_utf8(std::string("a\0b", 3)), std::string("a\0b", 3));
}

TEST(DecodeUtf8Lossy, GivesCodePointsWithAReplacementPerBadSequence) {
  EXPECT_EQ(decode_utf8_lossy(""), U"");
  EXPECT_EQ(decode_utf8_lossy("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), U"a\u00E9\u20AC\U0001F600");
  EXPECT_EQ(decode_utf8_lossy("\xE2\x82x\xFF"), U"\uFFFDx\uFFFD");
  EXPECT_EQ(decode_utf8_lossy("\xF4\x8F\xBF\xBF\xF4\x90"), U"\U0010FFFF\uFFFD\uFFFD");
}

TEST(AppendUtf8, WritesEachLengthAndReadsBack) {
  for (char32_t cp : {U'\0', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\xFFFF', U'\x10000', U'\x10FFFF'}) {
    std::string out = "<";
    append_utf8(out, cp);
    ASSERT_TRUE(is_valid_utf8(out)) << static_cast<unsigned>(cp);
    EXPECT_EQ(decode_utf8_lossy(out), std::u32string(U"<") + cp);
  }
  std::string euro;
  append_utf8(euro, U'\x20AC');
  EXPECT_EQ(euro, "\xE2\x82\xAC");
}

TEST(CountCodePoints, CountsUnicodeScalarValues) {
  EXPECT_EQ(count_code_points(""), 0u);
  EXPECT_EQ(count_code_points("abc"), 3u);
  EXPECT_EQ(count_code_points("\xc3\xa9"), 1u);                  // é
  EXPECT_EQ(count_code_points("e\xcc\x81"), 2u);                 // e + combining accent
  EXPECT_EQ(count_code_points("\xf0\x9f\x98\x80"), 1u);          // emoji
  EXPECT_EQ(count_code_points("\xf0\x9f\x87\xab\xf0\x9f\x87\xb7"), 2u);  // flag: two code points
}

TEST(IsUnicodeWhiteSpace, FollowsTheWhiteSpaceProperty) {
  // Each range of the property with its neighbours on both sides, and the
  // characters that look blank but are not white space.
  const char32_t white[] = {0x09,   0x0D,   0x20,   0x85,   0xA0,   0x1680, 0x2000,
                            0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  const char32_t other[] = {0x00, 0x08, 0x0E, 0x1F, 0x21, 0x84, 0x86, 0x9F, 0xA1, 0x167F, 0x1681, 0x180E, 0x1FFF,
                            0x200B, 0x200D, 0x2027, 0x202A, 0x2060, 0x2800, 0x3001, 0xFEFF, 0xFFFD, 0x10FFFF};
  for (char32_t c : white) EXPECT_TRUE(is_unicode_white_space(c)) << std::hex << static_cast<unsigned>(c);
  for (char32_t c : other) EXPECT_FALSE(is_unicode_white_space(c)) << std::hex << static_cast<unsigned>(c);
}

}  // namespace
}  // namespace plx::platform
