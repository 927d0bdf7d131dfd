#pragma once

// The byte-level JSON reader shared by every typed and untyped reading from
// text. Internal to the JSON engine: use the entry points of record.h.
//
// Failures are thrown as ReadFailure (message and byte offset) and caught by
// the entry points, which turn them into a JsonError; nothing escapes them.
// The offset is one past the last byte the reader has read (a byte it looked
// at and refused counts as read), which gives the reported column.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "api/json/value_fwd.h"

namespace plx::api::json {

// Nesting limit for arrays and objects, on every path.
inline constexpr int kMaxDepth = 127;

struct ReadFailure {
  std::string message;
  std::size_t offset;
};

// Failure of a reading from a JsonValue (no position).
struct ValueFailure {
  std::string message;
};

// A JSON number as written: an integer without fraction or exponent that fits
// u64 (non-negative) or i64 (negative), otherwise a double.
struct Number {
  enum Kind : std::uint8_t { Unsigned, Signed, Float };
  Kind kind = Unsigned;
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double f = 0;
};

// "integer `5`", "floating point `1.0`": how a number is named in messages.
std::string describe_number(const Number& n);
// How a double is named in messages: the shortest digits that read back as
// it, without exponent, ".0" added when there is no fraction ("1.0", "0.5",
// "18446744073709552000.0", "0.0000001").
std::string describe_float(double f);
// "string \"...\"": the text in the quoted debug form of messages, with quotes,
// backslashes and control characters escaped (\n, \0, \u{1f}, \u{9b}, ...);
// a text longer than 4 KiB is cut: "string \"...\"... [N bytes in all]".
std::string describe_string(std::string_view s);
// "null", "boolean `true`", "integer `5`", "string \"x\"", "sequence", "map".
std::string describe_value(const JsonValue& v);

class TextReader {
 public:
  explicit TextReader(std::string_view text)
      : begin_(text.data()), p_(text.data()), end_(text.data() + text.size()) {}

  // Skips whitespace and returns the next byte without consuming it, or -1 at
  // the end of the input.
  int peek() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
    return p_ < end_ ? static_cast<unsigned char>(*p_) : -1;
  }
  void bump() { ++p_; }

  // Fails at the last byte consumed.
  [[noreturn]] void fail(std::string message) const;
  // Fails at the byte just peeked (the end of the input when there is none).
  [[noreturn]] void fail_peeked(std::string message) const;

  // Reads the rest of `null`, `true` or `false` after its first byte.
  void ident(std::string_view rest);

  // The next token is a string (peeked '"'): appends its decoded text to `out`.
  void read_string(std::string& out);
  // The next token is a string: its decoded text, pointing into the input
  // when it holds no escape, else into `scratch`.
  std::string_view read_str(std::string& scratch);
  // The member name of a record, read like read_str() except that an escape
  // of half a surrogate pair reads as U+FFFD: no field has such a name, and an
  // unknown member never fails the reading.
  std::string_view read_member_name(std::string& scratch);
  // The next token is a number (peeked '-' or a digit).
  Number read_number();

  // Containers. begin_* is called with the bracket peeked; it counts one
  // nesting level and consumes the bracket.
  void begin_object() {
    enter();
    ++p_;
  }
  // True when a member follows (its key's quote is next); false once the
  // closing brace is consumed. `first` tracks the first member.
  bool next_key(bool& first);
  void colon();
  void begin_array() {
    enter();
    ++p_;
  }
  // True when an element follows; false when ']' is next (not consumed).
  bool next_element(bool& first);
  // Consumes the ']' that next_element() found.
  void end_array() {
    ++p_;
    --depth_;
  }
  // After the last element the reader wants: ']' must follow.
  void end_array_exact();

  // Reads any well-formed value and drops it. Its strings are checked for
  // syntax alone: a \u escape may be half of a surrogate pair, as nothing
  // reads the text.
  void skip_value();
  // Reads any value as an untyped JsonValue.
  JsonValue read_value();

  // Fails with "invalid type: T, expected E" describing the next value (or
  // with the syntax message when there is no valid value).
  [[noreturn]] void fail_invalid_type(std::string_view expected);

  // The document must end here (whitespace aside).
  void finish() {
    if (peek() >= 0) fail_peeked("trailing characters");
  }

  std::size_t offset() const { return static_cast<std::size_t>(p_ - begin_); }

 private:
  void enter() {
    if (++depth_ > kMaxDepth) fail_peeked("recursion limit exceeded");
  }
  std::string_view read_str(std::string& scratch, bool unpaired_ok);
  template <bool kKeep>
  void scan_string(std::string* out, bool unpaired_ok = false);
  void escape(std::string* out, bool unpaired_ok);
  bool low_surrogate_follows() const;
  void skip_number();
  std::uint32_t hex4();

  const char* begin_;
  const char* p_;
  const char* end_;
  int depth_ = 0;
};

// Line and column (see the header comment) of byte offset `offset` in `text`.
void position_of(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column);

}  // namespace plx::api::json
