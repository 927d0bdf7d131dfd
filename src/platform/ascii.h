#pragma once

// ASCII letter case, for the texts whose case never matters: URL schemes and
// host names, header names, yes/no words. Bytes outside A-Z are left alone,
// so UTF-8 sequences pass through unchanged.

#include <cstddef>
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

}  // namespace plx::platform
