#include "platform/escape.h"

#include <algorithm>

#include "platform/utf8.h"

namespace plx::platform {

namespace {

constexpr char kHex[] = "0123456789abcdef";

// C0, DEL and C1: the code points a terminal may act on.
bool is_control(char32_t cp) { return cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp <= 0x9F); }

void append_hex_byte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// A control in the debug notation: \n \r \0 (\t when asked), else \u{hex}.
void append_debug_control(std::string& out, char32_t cp, bool tab_escaped) {
  switch (cp) {
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\0': out += "\\0"; return;
    case '\t':
      if (tab_escaped) {
        out += "\\t";
      } else {
        out += '\t';
      }
      return;
    default:
      out += "\\u{";
      if (cp >= 0x10) out += kHex[cp >> 4];
      out += kHex[cp & 0x0F];
      out += '}';
  }
}

void append_json_control(std::string& out, char32_t cp) {
  out += "\\u00";
  out += kHex[cp >> 4];
  out += kHex[cp & 0x0F];
}

void append_bytes(std::string& out, std::string_view bytes) {
  for (const unsigned char c : bytes) {
    switch (c) {
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\0': out += "\\0"; break;
      default:
        if (c >= 0x20 && c <= 0x7E) {
          out += static_cast<char>(c);
        } else {
          append_hex_byte(out, c);
        }
    }
  }
}

}  // namespace

void append_escaped(std::string& out, std::string_view text, Escape form) {
  // Controls and Json add no quotes; Bytes closes its quote itself and returns early, so the
  // closing quote at the end serves only Quoted.
  const bool quoted = form == Escape::Quoted || form == Escape::Bytes;
  if (quoted) out += '"';
  if (form == Escape::Bytes) {
    append_bytes(out, text);
    out += '"';
    return;
  }
  const char* const end = text.data() + text.size();
  const char* p = text.data();
  while (p < end) {
    const Utf8Sequence seq = utf8_sequence(p, end);
    if (seq.kind != Utf8Sequence::Valid) {
      // Bytes that are not UTF-8: each one shown, or one replacement in JSON.
      if (form == Escape::Json) {
        out += "\\ufffd";
      } else {
        for (std::size_t k = 0; k < seq.length; ++k) append_hex_byte(out, static_cast<unsigned char>(p[k]));
      }
      p += seq.length;
      continue;
    }
    const char32_t cp = decode_valid(p, seq.length);
    if (is_control(cp)) {
      if (form == Escape::Json) {
        append_json_control(out, cp);
      } else {
        append_debug_control(out, cp, form == Escape::Quoted);
      }
    } else if (form == Escape::Quoted && (cp == '"' || cp == '\\')) {
      out += '\\';
      out += static_cast<char>(cp);
    } else {
      out.append(p, seq.length);
    }
    p += seq.length;
  }
  if (quoted) out += '"';
}

std::string escaped(std::string_view text, Escape form) {
  std::string out;
  // Two extra bytes cover the quotes of the Quoted and Bytes forms; escapes may still grow the
  // string past this.
  out.reserve(text.size() + 2);
  append_escaped(out, text, form);
  return out;
}

std::size_t shown_length(std::string_view text) {
  const std::size_t limit = kShownTextBytes;
  if (text.size() <= limit) return text.size();
  // The character the cut falls into starts at most three bytes earlier.
  for (std::size_t back = 1; back <= 3; ++back) {
    // Example with the 4096 limit: a three-byte character starting at 4094 has a continuation byte
    // at 4095 (back 1, skipped), then its lead at 4094 (back 2); length 3 exceeds 2, so 4094 bytes
    // show.
    const auto byte = static_cast<unsigned char>(text[limit - back]);
    if (is_continuation_byte(byte)) continue;
    const Utf8Sequence seq = utf8_sequence(text, limit - back);
    // A lead whose whole sequence ends at or before the limit needs no cut; an invalid sequence is
    // cut at the limit unchanged.
    return seq.kind == Utf8Sequence::Valid && seq.length > back ? limit - back : limit;
  }
  // Three continuation bytes in a row before the limit: no lead found within reach, so the cut
  // stays at the limit.
  return limit;
}

std::string cut_marker(std::string_view text) {
  if (text.size() <= kShownTextBytes) return {};
  return "... [" + std::to_string(text.size()) + " bytes in all]";
}

void append_escaped_cut(std::string& out, std::string_view text, Escape form) {
  // Bytes escapes byte by byte, so its cut may fall inside a UTF-8 character.
  const std::size_t shown = form == Escape::Bytes ? std::min(text.size(), kShownTextBytes) : shown_length(text);
  append_escaped(out, text.substr(0, shown), form);
  out += cut_marker(text);
}

std::string escaped_cut(std::string_view text, Escape form) {
  std::string out;
  append_escaped_cut(out, text, form);
  return out;
}

}  // namespace plx::platform
