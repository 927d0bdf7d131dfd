/*
 * Implements the byte-level JSON reader: a TextReader walks a cursor `p_` over the input and
 * throws ReadFailure, carrying a byte offset, at the first fault. The typed codecs and the untyped
 * read_value/skip_value drive it through peek, the begin/next/end container steps, the string
 * readers and read_number. Strings are scanned with a byte-class table, their escapes decoded or
 * only checked, and their multi-byte sequences validated. Numbers are sorted into u64, i64 or
 * double. The describe_* helpers name values in "invalid type" messages, and position_of turns a
 * failure offset into line and column. `depth_` rises in begin_* and falls in end_array and at an
 * object's closing brace.
 */
#include "api/json/reader.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "api/json/value.h"
#include "platform/escape.h"
#include "platform/utf8.h"

namespace plx::api::json {

namespace {

// Byte classes inside a string: 0 plain ASCII, 1 quote, 2 backslash,
// 3 control character, 4 start of a multi-byte sequence or invalid byte.
constexpr std::array<std::uint8_t, 256> kStringClass = [] {
  // Zero-initialised, so every printable ASCII byte other than the quote and the backslash stays
  // class 0, and the fast loops skip it.
  std::array<std::uint8_t, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[b] = 3;
  t['"'] = 1;
  t['\\'] = 2;
  // Every byte with the high bit set goes to the UTF-8 validator instead of being copied
  // unchecked.
  for (int b = 0x80; b < 0x100; ++b) t[b] = 4;
  return t;
}();

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// Returns -1 for a non-hex byte, so callers can tell a bad digit from a zero; for example 'B'
// gives 11.
int hex_value(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Callers move `p_` past the byte they refuse before calling this, so the offset lands one past
// that byte and the column names the byte itself.
void TextReader::fail(std::string message) const {
  throw ReadFailure{std::move(message), static_cast<std::size_t>(p_ - begin_)};
}

// The peeked byte is not consumed but counts as read, hence the extra one. At the end of the input
// there is no byte to count, so the offset is the text size.
void TextReader::fail_peeked(std::string message) const {
  std::size_t off = static_cast<std::size_t>(p_ - begin_);
  if (p_ < end_) ++off;
  throw ReadFailure{std::move(message), off};
}

// Each byte is consumed before it is compared, so for "nulx" the failure points at the 'x'.
void TextReader::ident(std::string_view rest) {
  for (char want : rest) {
    if (p_ >= end_) fail("EOF while parsing a value");
    char got = *p_++;
    if (got != want) fail("expected ident");
  }
}

// With fewer than four bytes left, the cursor jumps to the end, so the EOF is reported at the end
// of the input rather than in the middle of the digits. The digits accumulate in order: "00e9"
// gives 0xE9.
std::uint32_t TextReader::hex4() {
  if (end_ - p_ < 4) {
    p_ = end_;
    fail("EOF while parsing a string");
  }
  std::uint32_t v = 0;
  for (int k = 0; k < 4; ++k) {
    int h = hex_value(static_cast<unsigned char>(*p_++));
    if (h < 0) fail("invalid escape");
    v = (v << 4) | static_cast<std::uint32_t>(h);
  }
  return v;
}

// p_ is just past the backslash. `out` is null for a string that is skipped:
// its escapes are checked for syntax only, so a \u escape needs its four hex
// digits but may stand for half a surrogate pair. With `unpaired_ok`, half a
// pair is kept as U+FFFD instead of failing (a record's member name: no field
// is named so, so the member is an unknown one).
void TextReader::escape(std::string* out, bool unpaired_ok) {
  if (p_ >= end_) fail("EOF while parsing a string");
  char c = *p_++;
  char plain;
  switch (c) {
    case '"': plain = '"'; break;
    case '\\': plain = '\\'; break;
    case '/': plain = '/'; break;
    case 'b': plain = '\b'; break;
    case 'f': plain = '\f'; break;
    case 'n': plain = '\n'; break;
    case 'r': plain = '\r'; break;
    case 't': plain = '\t'; break;
    case 'u': {
      // The four digits are read even for a skipped string, so their syntax is checked. The
      // surrogate rules below apply only when the text is kept.
      std::uint32_t cp = hex4();
      if (!out) return;
      // With `unpaired_ok`, a lone low surrogate, or a high one without a low-surrogate escape
      // right after it, becomes U+FFFD. A proper pair falls through to the pairing code below.
      if (unpaired_ok && cp >= 0xD800 && cp <= 0xDFFF && !(cp <= 0xDBFF && low_surrogate_follows())) {
        platform::append_utf8(*out, 0xFFFD);
        return;
      }
      // A low surrogate that arrives first has no high half before it and fails.
      if (cp >= 0xDC00 && cp <= 0xDFFF) fail("lone leading surrogate in hex escape");
      if (cp >= 0xD800 && cp <= 0xDBFF) {
        if (p_ >= end_) fail("EOF while parsing a string");
        if (*p_++ != '\\') fail("unexpected end of hex escape");
        if (p_ >= end_) fail("EOF while parsing a string");
        if (*p_++ != 'u') fail("unexpected end of hex escape");
        std::uint32_t lo = hex4();
        if (lo < 0xDC00 || lo > 0xDFFF) fail("lone leading surrogate in hex escape");
        cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
      }
      platform::append_utf8(*out, cp);
      return;
    }
    default:
      fail("invalid escape");
  }
  // A simple escape adds its single byte. A skipped string adds nothing.
  if (out) out->push_back(plain);
}

// True when a \u escape of a low surrogate (DC00-DFFF) starts at p_.
bool TextReader::low_surrogate_follows() const {
  if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return false;
  std::uint32_t v = 0;
  for (int k = 2; k < 6; ++k) {
    int h = hex_value(static_cast<unsigned char>(p_[k]));
    if (h < 0) return false;
    v = (v << 4) | static_cast<std::uint32_t>(h);
  }
  return v >= 0xDC00 && v <= 0xDFFF;
}

// p_ is at the opening quote; on return it is past the closing one.
template <bool kKeep>
void TextReader::scan_string(std::string* out, bool unpaired_ok) {
  // Steps over the opening quote. `run` marks the start of an unescaped stretch, which is appended
  // in one piece when a quote or a backslash ends it.
  ++p_;
  const char* run = p_;
  for (;;) {
    while (p_ < end_ && kStringClass[static_cast<unsigned char>(*p_)] == 0) ++p_;
    if (p_ >= end_) fail("EOF while parsing a string");
    switch (kStringClass[static_cast<unsigned char>(*p_)]) {
      case 1:
        if (kKeep) out->append(run, p_);
        ++p_;
        return;
      case 2:
        if (kKeep) out->append(run, p_);
        ++p_;
        escape(kKeep ? out : nullptr, unpaired_ok);
        // After an escape, the next stretch starts past it.
        run = p_;
        break;
      case 3:
        // Advancing first makes the reported column that of the control byte.
        ++p_;
        fail("control character (\\u0000-\\u001F) found while parsing a string");
      default: {
        // A valid multi-byte sequence is not appended here: it stays inside the current run and is
        // copied with it. A truncated sequence is reported at the end of the input, and an invalid
        // one at its first byte.
        const platform::Utf8Sequence seq = platform::utf8_sequence(p_, end_);
        if (seq.kind == platform::Utf8Sequence::Truncated) {
          p_ = end_;
          fail("EOF while parsing a string");
        }
        if (seq.kind == platform::Utf8Sequence::Invalid) {
          ++p_;
          fail("invalid unicode code point");
        }
        p_ += seq.length;
      }
    }
  }
}

// Appends without clearing `out`; read_value passes a fresh string or clears its key first.
void TextReader::read_string(std::string& out) { scan_string<true>(&out); }

std::string_view TextReader::read_str(std::string& scratch) { return read_str(scratch, false); }

std::string_view TextReader::read_member_name(std::string& scratch) { return read_str(scratch, true); }

// The fast path returns a view into the input when only class-0 bytes come before the quote. Any
// other stop (an escape, a non-ASCII byte, a control byte, the end) clears `scratch` and rescans
// from the opening quote, so errors come from scan_string. The view lives as long as the input or
// `scratch`.
std::string_view TextReader::read_str(std::string& scratch, bool unpaired_ok) {
  // Fast path: no escape before the closing quote.
  const char* start = p_ + 1;
  const char* q = start;
  while (q < end_ && kStringClass[static_cast<unsigned char>(*q)] == 0) ++q;
  if (q < end_ && *q == '"') {
    p_ = q + 1;
    return std::string_view(start, static_cast<std::size_t>(q - start));
  }
  scratch.clear();
  scan_string<true>(&scratch, unpaired_ok);
  return scratch;
}

Number TextReader::read_number() {
  // `start` keeps the sign so that from_chars can parse the whole literal.
  const char* start = p_;
  bool negative = false;
  if (*p_ == '-') {
    negative = true;
    ++p_;
  }
  if (p_ >= end_) fail("EOF while parsing a value");
  char c = *p_++;
  std::uint64_t mag = 0;
  bool overflow = false;
  if (c == '0') {
    // A leading zero followed by a digit, as in "01", fails at the second digit.
    if (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) fail_peeked("invalid number");
  } else if (c >= '1' && c <= '9') {
    mag = static_cast<std::uint64_t>(c - '0');
    while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) {
      std::uint64_t d = static_cast<std::uint64_t>(*p_ - '0');
      // The test is mag * 10 + d > UINT64_MAX without overflowing. Once it is exceeded, `mag`
      // stops growing but the digits are still consumed, and the number becomes a double:
      // 18446744073709551616 reads as a float.
      if (mag > (UINT64_MAX - d) / 10) overflow = true;
      else mag = mag * 10 + d;
      ++p_;
    }
  } else {
    fail("invalid number");
  }
  bool is_float = overflow;
  if (p_ < end_ && *p_ == '.') {
    is_float = true;
    ++p_;
    // "1." with nothing after it fails at the end of the input, and "1.e5" fails at the 'e'.
    if (p_ >= end_) fail_peeked("EOF while parsing a value");
    if (!is_digit(static_cast<unsigned char>(*p_))) fail_peeked("invalid number");
    while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    is_float = true;
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    // "1e" and "1e+" fail here: the exponent needs at least one digit.
    if (p_ >= end_) fail("EOF while parsing a value");
    char d = *p_++;
    if (!is_digit(static_cast<unsigned char>(d))) fail("invalid number");
    while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
  }
  Number n;
  if (!is_float) {
    if (!negative) {
      n.kind = Number::Unsigned;
      n.u = mag;
      return n;
    }
    // A negative integer fits i64 up to a magnitude of 2^63. That exact magnitude is INT64_MIN,
    // which cannot be negated from a positive i64, so it is set directly; larger ones go on to the
    // double path.
    if (mag <= static_cast<std::uint64_t>(INT64_MAX) + 1) {
      if (mag == 0) {
        n.kind = Number::Unsigned;  // "-0" is not negative
        return n;
      }
      n.kind = Number::Signed;
      n.i = mag == static_cast<std::uint64_t>(INT64_MAX) + 1 ? INT64_MIN : -static_cast<std::int64_t>(mag);
      return n;
    }
  }
  n.kind = Number::Float;
  // The JSON syntax has already been checked, so from_chars is expected to use every byte up to
  // `p_`.
  auto [ptr, ec] = std::from_chars(start, p_, n.f);
  if (ec == std::errc::result_out_of_range || ptr != p_ || !std::isfinite(n.f)) {
    // from_chars reports underflow and overflow alike; only overflow fails.
    std::string copy(start, p_);
    // strtod gives a finite value (zero or a subnormal) on underflow and an infinite one on
    // overflow, so "1e-400" reads as 0 while "1e400" fails.
    n.f = std::strtod(copy.c_str(), nullptr);
    if (!std::isfinite(n.f)) fail("number out of range");
  }
  return n;
}

// Follows the same grammar as read_number without building a value, so a skipped number of any
// size is accepted.
void TextReader::skip_number() {
  if (*p_ == '-') ++p_;
  if (p_ >= end_) fail("EOF while parsing a value");
  char c = *p_++;
  if (c == '0') {
    if (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) fail_peeked("invalid number");
  } else if (c >= '1' && c <= '9') {
    while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
  } else {
    fail("invalid number");
  }
  if (p_ < end_ && *p_ == '.') {
    ++p_;
    if (p_ >= end_) fail_peeked("EOF while parsing a value");
    if (!is_digit(static_cast<unsigned char>(*p_))) fail_peeked("invalid number");
    while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
  }
  if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
    ++p_;
    if (p_ < end_ && (*p_ == '+' || *p_ == '-')) ++p_;
    if (p_ >= end_) fail("EOF while parsing a value");
    char d = *p_++;
    if (!is_digit(static_cast<unsigned char>(d))) fail("invalid number");
    while (p_ < end_ && is_digit(static_cast<unsigned char>(*p_))) ++p_;
  }
}

// Before the first member, only a quote or '}' may follow '{'. After it, ',' and then a quote must
// follow. Unlike arrays, the closing brace is consumed and the depth lowered here. "{,}" fails
// with "key must be a string" and {"a":1,} with "trailing comma".
bool TextReader::next_key(bool& first) {
  int c = peek();
  if (c < 0) fail_peeked("EOF while parsing an object");
  if (c == '}') {
    ++p_;
    --depth_;
    return false;
  }
  if (first) {
    first = false;
    if (c == '"') return true;
    fail_peeked("key must be a string");
  }
  if (c != ',') fail_peeked("expected `,` or `}`");
  ++p_;
  c = peek();
  if (c == '"') return true;
  if (c == '}') fail_peeked("trailing comma");
  if (c < 0) fail_peeked("EOF while parsing a value");
  fail_peeked("key must be a string");
}

// peek() skips whitespace before the colon.
void TextReader::colon() {
  int c = peek();
  if (c == ':') {
    ++p_;
    return;
  }
  if (c < 0) fail_peeked("EOF while parsing an object");
  fail_peeked("expected `:`");
}

// For the first element, any byte other than ']' is left for the element reader, which fails on a
// stray ',' with "expected value". The ']' is not consumed, so end_array() or end_array_exact()
// can check it.
bool TextReader::next_element(bool& first) {
  int c = peek();
  if (c < 0) fail_peeked("EOF while parsing a list");
  if (c == ']') return false;
  if (first) {
    first = false;
    return true;
  }
  if (c != ',') fail_peeked("expected `,` or `]`");
  ++p_;
  c = peek();
  if (c == ']') fail_peeked("trailing comma");
  if (c < 0) fail_peeked("EOF while parsing a value");
  return true;
}

// Used when a fixed number of elements was read. Anything more is "trailing characters", except a
// comma directly before ']', which is reported as "trailing comma".
void TextReader::end_array_exact() {
  int c = peek();
  if (c == ']') {
    end_array();
    return;
  }
  if (c < 0) fail_peeked("EOF while parsing a list");
  if (c == ',') {
    ++p_;
    if (peek() == ']') fail_peeked("trailing comma");
  }
  fail_peeked("trailing characters");
}

// Nesting is bounded by begin_*'s depth check, which caps the recursion. An object needs no
// closing call because next_key consumes its '}'.
void TextReader::skip_value() {
  int c = peek();
  switch (c) {
    case -1:
      fail_peeked("EOF while parsing a value");
    case 'n':
      ++p_;
      ident("ull");
      return;
    case 't':
      ++p_;
      ident("rue");
      return;
    case 'f':
      ++p_;
      ident("alse");
      return;
    case '"':
      scan_string<false>(nullptr);
      return;
    case '[': {
      begin_array();
      bool first = true;
      while (next_element(first)) skip_value();
      end_array();
      return;
    }
    case '{': {
      begin_object();
      bool first = true;
      while (next_key(first)) {
        scan_string<false>(nullptr);
        colon();
        skip_value();
      }
      return;
    }
    default:
      if (c == '-' || is_digit(c)) {
        skip_number();
        return;
      }
      fail_peeked("expected value");
  }
}

// Duplicate keys in an object keep the last value through insert_or_assign. `key` is reused across
// members so its buffer is not reallocated each time.
JsonValue TextReader::read_value() {
  int c = peek();
  switch (c) {
    case -1:
      fail_peeked("EOF while parsing a value");
    case 'n':
      ++p_;
      ident("ull");
      return JsonValue(nullptr);
    case 't':
      ++p_;
      ident("rue");
      return JsonValue(true);
    case 'f':
      ++p_;
      ident("alse");
      return JsonValue(false);
    case '"': {
      std::string s;
      read_string(s);
      return JsonValue(std::move(s));
    }
    case '[': {
      begin_array();
      JsonValue arr = JsonValue::array();
      auto& items = arr.get_ref<JsonArray&>();
      bool first = true;
      while (next_element(first)) items.push_back(read_value());
      end_array();
      return arr;
    }
    case '{': {
      begin_object();
      JsonValue obj = JsonValue::object();
      auto& members = obj.get_ref<JsonObject&>();
      bool first = true;
      std::string key;
      while (next_key(first)) {
        key.clear();
        read_string(key);
        colon();
        members.insert_or_assign(key, read_value());
      }
      return obj;
    }
    default:
      if (c == '-' || is_digit(c)) {
        Number n = read_number();
        switch (n.kind) {
          case Number::Unsigned: return JsonValue(n.u);
          case Number::Signed: return JsonValue(n.i);
          case Number::Float: return JsonValue(n.f);
        }
      }
      fail_peeked("expected value");
  }
}

// Reads the offending scalar in full, so the message can describe it and the column falls after
// it; a malformed scalar fails with its syntax message instead. Containers fail at their opening
// bracket without being read. For example, `true` where u64 is wanted gives "invalid type: boolean
// `true`, expected u64".
void TextReader::fail_invalid_type(std::string_view expected) {
  std::string found;
  int c = peek();
  switch (c) {
    case -1:
      fail_peeked("EOF while parsing a value");
    case 'n':
      ++p_;
      ident("ull");
      found = "null";
      break;
    case 't':
      ++p_;
      ident("rue");
      found = "boolean `true`";
      break;
    case 'f':
      ++p_;
      ident("alse");
      found = "boolean `false`";
      break;
    case '"': {
      std::string s;
      read_string(s);
      found = describe_string(s);
      break;
    }
    case '[':
      fail_peeked("invalid type: sequence, expected " + std::string(expected));
    case '{':
      fail_peeked("invalid type: map, expected " + std::string(expected));
    default:
      if (c == '-' || is_digit(c)) {
        found = describe_number(read_number());
        break;
      }
      fail_peeked("expected value");
  }
  fail("invalid type: " + found + ", expected " + std::string(expected));
}

std::string describe_float(double f) {
  // The shortest digits that read back as `f`, laid out without exponent.
  char buf[64];
  // Scientific format without a precision gives the shortest digits that round-trip. The digits
  // are then laid out at the exponent: 1e-7 becomes "1e-07", with digits "1" and point -6, so "0."
  // + six zeros + "1"; 1.25 gives digits "125" and point 1, so "1.25".
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific);
  if (ec != std::errc()) return "NaN";
  std::string_view sci(buf, static_cast<std::size_t>(end - buf));
  std::string out;
  if (!sci.empty() && sci.front() == '-') {
    out += '-';
    sci.remove_prefix(1);
  }
  std::size_t e = sci.find('e');
  if (e == std::string_view::npos) return std::string(buf, end);  // inf or nan: never read
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  // from_chars does not accept a leading '+', so it is skipped.
  std::from_chars(sci.data() + e + 1 + (sci[e + 1] == '+' ? 1 : 0), sci.data() + sci.size(), exponent);
  long point = 1L + exponent;  // digits before the decimal point
  long n = static_cast<long>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<std::size_t>(point - n), '0');
    out += ".0";
  } else {
    out += digits.substr(0, static_cast<std::size_t>(point));
    out += '.';
    out += digits.substr(static_cast<std::size_t>(point));
  }
  return out;
}

std::string describe_number(const Number& n) {
  switch (n.kind) {
    case Number::Unsigned: return "integer `" + std::to_string(n.u) + "`";
    case Number::Signed: return "integer `" + std::to_string(n.i) + "`";
    case Number::Float: break;
  }
  return "floating point `" + describe_float(n.f) + "`";
}

std::string describe_string(std::string_view s) {
  std::string out = "string ";
  platform::append_escaped_cut(out, s, platform::Escape::Quoted);
  return out;
}

// Uses the same wording as the text-side messages, so a reading from a JsonValue fails in the same
// words as one from text.
std::string describe_value(const JsonValue& v) {
  switch (v.type()) {
    case JsonValue::value_t::null: return "null";
    case JsonValue::value_t::boolean: return v.get<bool>() ? "boolean `true`" : "boolean `false`";
    case JsonValue::value_t::number_unsigned: return "integer `" + std::to_string(v.get<std::uint64_t>()) + "`";
    case JsonValue::value_t::number_integer: return "integer `" + std::to_string(v.get<std::int64_t>()) + "`";
    case JsonValue::value_t::number_float: return "floating point `" + describe_float(v.get<double>()) + "`";
    case JsonValue::value_t::string: return describe_string(v.get_ref<const std::string&>());
    case JsonValue::value_t::array: return "sequence";
    case JsonValue::value_t::object: return "map";
    default: return "null";
  }
}

void position_of(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
  if (offset > text.size()) offset = text.size();
  line = 1;
  std::size_t line_start = 0;
  const char* base = text.data();
  const char* p = base;
  const char* stop = base + offset;
  while (p < stop) {
    const void* nl = std::memchr(p, '\n', static_cast<std::size_t>(stop - p));
    if (!nl) break;
    ++line;
    p = static_cast<const char*>(nl) + 1;
    line_start = static_cast<std::size_t>(p - base);
  }
  column = offset - line_start;
}

}  // namespace plx::api::json
