#pragma once

// The one JSON writer, shared by records and untyped values, in two layouts:
// pretty (two-space indent, one member or element per line, "key": value,
// empty containers as {} and [], nothing after the last bracket) and compact
// (no whitespace at all). Internal to the JSON engine: use record.h.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "api/json/value_fwd.h"

namespace plx::api::json {

class JsonWriter {
 public:
  JsonWriter(std::string& out, bool pretty) : out_(out), pretty_(pretty) {}

  void begin_object() { open('{'); }
  void key(std::string_view name) {
    item();
    string(name);
    if (pretty_) out_ += ": ";
    else out_ += ':';
  }
  void end_object() { close('}'); }

  void begin_array() { open('['); }
  // Called before each element of an array.
  void element() { item(); }
  void end_array() { close(']'); }

  void null() { out_ += "null"; }
  void boolean(bool b) { out_ += b ? "true" : "false"; }
  void uint(std::uint64_t v);
  void sint(std::int64_t v);
  // The shortest digits that read back as the same double, in one layout
  // whatever the magnitude: without exponent from 0.00001 up to 16 digits
  // before the point ("0.0001", "123456.789", "123000.0"; ".0" on whole
  // numbers, so they read back as floating point), otherwise with one digit
  // before the point and a bare exponent ("1e16", "1.5e300", "-2.5e-10").
  // Null when not finite.
  void floating(double v);
  void string(std::string_view s);

  // Any untyped value, at the current depth.
  void value(const JsonValue& v);

 private:
  void open(char bracket) {
    out_ += bracket;
    has_items_.push_back(0);
  }
  void item() {
    char& has = has_items_.back();
    if (has) out_ += ',';
    has = 1;
    if (pretty_) newline(has_items_.size());
  }
  void close(char bracket) {
    bool had = has_items_.back();
    has_items_.pop_back();
    if (had && pretty_) newline(has_items_.size());
    out_ += bracket;
  }
  void newline(std::size_t depth) {
    out_ += '\n';
    out_.append(depth * 2, ' ');
  }

  std::string& out_;
  bool pretty_;
  std::vector<char> has_items_;  // per open container: any member yet
};

}  // namespace plx::api::json
