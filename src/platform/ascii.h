#pragma once

// ASCII letter case, for the texts whose case never matters: URL schemes and
// host names, header names, yes/no words. Bytes outside A-Z are left alone,
// so UTF-8 sequences pass through unchanged. And unsigned decimal numbers as
// the command line and the update manifest's versions write them.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace plx::platform {

constexpr char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

inline std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ascii_lower(c);
  return out;
}

// True when `a` and `b` differ at most in the case of ASCII letters.
constexpr bool ascii_iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

constexpr bool ascii_digit(char c) { return c >= '0' && c <= '9'; }

// Why a text is not an unsigned decimal number.
enum class DecimalFault : unsigned char {
  none,
  empty,        // the text is empty
  not_a_digit,  // a character other than a digit (a sign alone has no digit)
  too_large,    // more than 2^64 - 1
};

struct Decimal {
  std::uint64_t value = 0;  // when there is no fault
  DecimalFault fault = DecimalFault::none;
};

// Reads an unsigned 64-bit decimal number: one optional "+", then one or more
// ASCII digits, nothing else. Characters are read in order and the first fault
// is the one given, so an overflow before a bad character is the overflow.
constexpr Decimal parse_decimal(std::string_view text) {
  if (text.empty()) return {0, DecimalFault::empty};
  if (text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return {0, DecimalFault::not_a_digit};
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
  std::uint64_t value = 0;
  for (char c : text) {
    if (!ascii_digit(c)) return {0, DecimalFault::not_a_digit};
    const auto digit = static_cast<std::uint64_t>(c - '0');
    if (value > (kMax - digit) / 10) return {0, DecimalFault::too_large};
    value = value * 10 + digit;
  }
  return {value, DecimalFault::none};
}

}  // namespace plx::platform
