/*
 * Implements JsonWriter's number, text and untyped-value output, all appended to the caller's
 * string. Integers go through std::to_chars, doubles are laid out from their shortest round-trip
 * digits, and texts are escaped with a 256-entry table looked up by byte. value() walks an untyped
 * value recursively, calling element() or key() before each child, so the layout and commas come
 * from the same open/item/close steps the record writers use.
 */
#include "api/json/writer.h"

#include <array>
#include <charconv>
#include <cmath>

#include "api/json/value.h"

namespace plx::api::json {

namespace {

// 0: written as is; otherwise the character after the backslash ('u' for
// the \u00XX form).
constexpr std::array<char, 256> kEscape = [] {
  std::array<char, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[b] = 'u';
  t['\b'] = 'b';
  t['\t'] = 't';
  t['\n'] = 'n';
  t['\f'] = 'f';
  t['\r'] = 'r';
  t['"'] = '"';
  t['\\'] = '\\';
  return t;
}();

}  // namespace

void JsonWriter::uint(std::uint64_t v) {
  // 24 bytes hold the longest result: 20 digits for the largest uint64, 19 digits plus '-' for the
  // smallest int64.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void JsonWriter::sint(std::int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, r.ptr);
}

void JsonWriter::floating(double v) {
  if (!std::isfinite(v)) {
    null();
    return;
  }
  // The shortest digits D that read back as `v`, and K with |v| = 0.D x 10^K.
  char buf[64];
  // Scientific format with no precision gives the shortest digits that read back as v, for example
  // 123000 becomes "1.23e+05".
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  if (s.front() == '-') {
    out_ += '-';
    s.remove_prefix(1);
  }
  // From "1.23e+05": digits "123" (point dropped), exponent 5, so k = 6 and n = 3.
  const std::size_t e = s.find('e');
  std::string digits;
  for (char c : s.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view written_exponent = s.substr(e + 1);
  if (written_exponent.front() == '+') written_exponent.remove_prefix(1);
  std::from_chars(written_exponent.data(), written_exponent.data() + written_exponent.size(), exponent);
  const int k = exponent + 1;
  const int n = static_cast<int>(digits.size());
  // 123000: n = 3 and k = 6, so "123" plus three zeros plus ".0" gives "123000.0".
  if (n <= k && k <= 16) {  // a whole number: 123000.0
    out_ += digits;
    out_.append(static_cast<std::size_t>(k - n), '0');
    out_ += ".0";
  } else if (0 < k && k <= 16) {  // 123456.789
    out_.append(digits, 0, static_cast<std::size_t>(k));
    out_ += '.';
    out_.append(digits, static_cast<std::size_t>(k));
  } else if (-5 < k && k <= 0) {  // 0.0001
    out_ += "0.";
    out_.append(static_cast<std::size_t>(-k), '0');
    out_ += digits;
  } else {  // 1e16, 1.5e300, 1e-6
    out_ += digits.front();
    if (n > 1) {
      out_ += '.';
      out_.append(digits, 1);
    }
    out_ += 'e';
    out_ += std::to_string(k - 1);
  }
}

void JsonWriter::string(std::string_view s) {
  out_ += '"';
  const char* p = s.data();
  const char* end = p + s.size();
  // Unescaped bytes are copied in runs from `run` up to the byte needing an escape, not one at a
  // time; bytes 0x80 and up are copied unchanged.
  const char* run = p;
  while (p < end) {
    char e = kEscape[static_cast<unsigned char>(*p)];
    if (e == 0) {
      ++p;
      continue;
    }
    out_.append(run, p);
    out_ += '\\';
    out_ += e;
    if (e == 'u') {
      static constexpr char kHex[] = "0123456789abcdef";
      unsigned char c = static_cast<unsigned char>(*p);
      out_ += "00";
      out_ += kHex[c >> 4];
      out_ += kHex[c & 0xF];
    }
    // The escaped byte is consumed and the next run starts just after it.
    run = ++p;
  }
  // Flushes the last run; for text with no escapes this is the whole input in one append.
  out_.append(run, end);
  out_ += '"';
}

void JsonWriter::value(const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::value_t::boolean:
      boolean(v.get<bool>());
      return;
    case JsonValue::value_t::number_unsigned:
      uint(v.get<std::uint64_t>());
      return;
    case JsonValue::value_t::number_integer:
      sint(v.get<std::int64_t>());
      return;
    case JsonValue::value_t::number_float:
      floating(v.get<double>());
      return;
    case JsonValue::value_t::string:
      string(v.get_ref<const std::string&>());
      return;
    case JsonValue::value_t::array:
      begin_array();
      for (const auto& e : v.get_ref<const JsonArray&>()) {
        element();
        value(e);
      }
      end_array();
      return;
    case JsonValue::value_t::object:
      begin_object();
      // JsonObject iterates in byte order of its keys, so members are written sorted.
      for (const auto& [k, e] : v.get_ref<const JsonObject&>()) {
        key(k);
        value(e);
      }
      end_object();
      return;
    // Any other type, null included, is written as null.
    default:
      null();
      return;
  }
}

}  // namespace plx::api::json
