#pragma once

// UTF-8 primitives shared by every layer: the length of the sequence at a
// position, validity, the first error of a text, lossy conversion, encoding
// one code point, counting code points and telling white space. Messages that name a failure stay
// with their callers; these functions only say what the bytes are.
//
// Well-formed UTF-8 here is the strict form: no overlong encodings, no
// surrogates (U+D800 to U+DFFF), nothing above U+10FFFF.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace plx::platform {

// U+FFFD REPLACEMENT CHARACTER in UTF-8.
inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// What stands at a position of a byte range.
struct Utf8Sequence {
  enum Kind : std::uint8_t {
    Valid,      // a well-formed sequence of `length` bytes (1 to 4)
    Invalid,    // not one: its maximal ill-formed subpart is `length` bytes (1 to 3)
    Truncated,  // a well-formed start that the range ends inside; `length` bytes to the end
  };
  Kind kind;
  std::uint8_t length;
};

inline bool is_continuation_byte(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The sequence at `p`, which must be before `end`. The maximal ill-formed
// subpart is the longest start of a well-formed sequence (at least one byte):
// a lossy conversion replaces it by one U+FFFD, a truncated one included.
inline Utf8Sequence utf8_sequence(const char* p, const char* end) {
  const auto lead = static_cast<unsigned char>(p[0]);
  if (lead < 0x80) return {Utf8Sequence::Valid, 1};
  std::uint8_t width;
  unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    width = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    width = 3;
    if (lead == 0xE0) low = 0xA0;  // overlong below
    if (lead == 0xED) high = 0x9F;  // surrogates above
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    width = 4;
    if (lead == 0xF0) low = 0x90;  // overlong below
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF above
  } else {
    return {Utf8Sequence::Invalid, 1};
  }
  for (std::uint8_t k = 1; k < width; ++k) {
    if (p + k >= end) return {Utf8Sequence::Truncated, k};
    const auto byte = static_cast<unsigned char>(p[k]);
    if (k == 1 ? (byte < low || byte > high) : !is_continuation_byte(byte)) return {Utf8Sequence::Invalid, k};
  }
  return {Utf8Sequence::Valid, width};
}

inline Utf8Sequence utf8_sequence(std::string_view bytes, std::size_t at) {
  return utf8_sequence(bytes.data() + at, bytes.data() + bytes.size());
}

// The code point of the well-formed sequence of `length` bytes at `p` (a
// Valid sequence of utf8_sequence).
char32_t decode_valid(const char* p, std::uint8_t length);

// True when all of `bytes` is well-formed UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Where `bytes` stops being UTF-8: the number of bytes before the bad
// sequence, and the length of its maximal ill-formed subpart, or nullopt when
// the input ends inside a sequence that was well-formed so far.
struct Utf8Error {
  std::size_t valid_up_to;
  std::optional<std::size_t> error_length;
  friend bool operator==(const Utf8Error&, const Utf8Error&) = default;
};
std::optional<Utf8Error> first_utf8_error(std::string_view bytes);

// `bytes` with every maximal ill-formed subpart replaced by one U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The code points of `bytes`, each maximal ill-formed subpart read as U+FFFD.
std::u32string decode_utf8_lossy(std::string_view bytes);

// Appends the UTF-8 form of `cp` (a Unicode scalar value) to `out`.
inline void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// The number of code points of UTF-8 `text`: every byte that is not a
// continuation byte starts one.
std::size_t count_code_points(std::string_view text);

// Whether `c` is white space as Unicode defines it (the White_Space property).
bool is_unicode_white_space(char32_t c);

}  // namespace plx::platform
