#pragma once

// Parameter slots of an operation builder. A slot holds either a value or the
// failure text its setter stored; setting a parameter never fails, and the
// first failure in slot order is reported when the request is sent.

#include <cstdint>
#include <string>
#include <utility>

namespace plx::api {

class Slot {
 public:
  Slot() = default;  // absent: an optional parameter that was not given

  static Slot text(std::string value) { return Slot(Kind::value, std::move(value)); }
  static Slot number(uint64_t value) { return Slot(Kind::value, std::to_string(value)); }
  static Slot signed_number(int64_t value) { return Slot(Kind::value, std::to_string(value)); }
  static Slot failure(std::string text) { return Slot(Kind::failure, std::move(text)); }

  bool failed() const { return kind_ == Kind::failure; }
  bool present() const { return kind_ == Kind::value; }
  const std::string& failure_text() const { return text_; }

  // The value as it is written on the wire: texts as they are, numbers in
  // decimal. Only for a present slot.
  const std::string& wire_text() const { return text_; }

 private:
  enum class Kind : unsigned char { absent, value, failure };
  Slot(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_ = Kind::absent;
  std::string text_;  // the value as written on the wire, or the failure text
};

}  // namespace plx::api
