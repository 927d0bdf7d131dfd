#include "platform/utf8.h"

namespace plx::platform {

char32_t decode_valid(const char* p, std::uint8_t length) {
  const auto lead = static_cast<unsigned char>(p[0]);
  if (length == 1) return lead;
  char32_t cp = lead & (0x7F >> length);
  for (std::uint8_t k = 1; k < length; ++k) cp = (cp << 6) | (static_cast<unsigned char>(p[k]) & 0x3F);
  return cp;
}

bool is_valid_utf8(std::string_view bytes) { return !first_utf8_error(bytes); }

std::optional<Utf8Error> first_utf8_error(std::string_view bytes) {
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  for (const char* p = begin; p < end;) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    const Utf8Sequence seq = utf8_sequence(p, end);
    const auto valid_up_to = static_cast<std::size_t>(p - begin);
    switch (seq.kind) {
      case Utf8Sequence::Valid: p += seq.length; break;
      case Utf8Sequence::Invalid: return Utf8Error{valid_up_to, seq.length};
      case Utf8Sequence::Truncated: return Utf8Error{valid_up_to, std::nullopt};
    }
  }
  return std::nullopt;
}

std::string lossy_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); p < end;) {
    const Utf8Sequence seq = utf8_sequence(p, end);
    if (seq.kind == Utf8Sequence::Valid) {
      out.append(p, seq.length);
    } else {
      out += kReplacementCharacter;
    }
    p += seq.length;
  }
  return out;
}

std::u32string decode_utf8_lossy(std::string_view bytes) {
  std::u32string out;
  const char* const end = bytes.data() + bytes.size();
  for (const char* p = bytes.data(); p < end;) {
    const Utf8Sequence seq = utf8_sequence(p, end);
    out.push_back(seq.kind == Utf8Sequence::Valid ? decode_valid(p, seq.length) : U'\uFFFD');
    p += seq.length;
  }
  return out;
}

std::size_t count_code_points(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) {
    if (!is_continuation_byte(static_cast<unsigned char>(c))) ++n;
  }
  return n;
}

bool is_unicode_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace plx::platform
