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
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  const std::size_t e = s.find('e');
  if (e == std::string_view::npos) {
    out_ += s;
    if (s.find('.') == std::string_view::npos) out_ += ".0";
    return;
  }
  // The shortest form also drops the exponent's "+" and leading zeros: 1e300, 1e-7.
  out_ += s.substr(0, e + 1);
  std::string_view exponent = s.substr(e + 1);
  if (exponent.front() == '-') {
    out_ += '-';
    exponent.remove_prefix(1);
  } else if (exponent.front() == '+') {
    exponent.remove_prefix(1);
  }
  while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
  out_ += exponent;
}

void JsonWriter::string(std::string_view s) {
  out_ += '"';
  const char* p = s.data();
  const char* end = p + s.size();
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
    run = ++p;
  }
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
      for (const auto& [k, e] : v.get_ref<const JsonObject&>()) {
        key(k);
        value(e);
      }
      end_object();
      return;
    default:
      null();
      return;
  }
}

}  // namespace plx::api::json
