#pragma once

// Parameter slots of an operation builder. A slot holds either a value or the
// failure text its setter stored; setting a parameter never fails, and the
// first failure in slot order is reported when the request is sent.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace plx::api {

// A failure text stored in place of a value.
struct SlotFailure {
  std::string text;
};

class Slot {
 public:
  Slot() = default;  // absent: an optional parameter that was not given

  static Slot text(std::string value) { return Slot(std::move(value)); }
  static Slot number(uint64_t value) { return Slot(value); }
  static Slot signed_number(int64_t value) { return Slot(value); }
  static Slot failure(std::string text) { return Slot(SlotFailure{std::move(text)}); }

  bool failed() const { return std::holds_alternative<SlotFailure>(v_); }
  bool present() const { return !failed() && !std::holds_alternative<std::monostate>(v_); }
  const std::string& failure_text() const { return std::get<SlotFailure>(v_).text; }

  // The value as it is written on the wire: texts as they are, numbers in
  // decimal. Only for a present slot.
  std::string wire_text() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    if (const auto* u = std::get_if<uint64_t>(&v_)) return std::to_string(*u);
    if (const auto* i = std::get_if<int64_t>(&v_)) return std::to_string(*i);
    return {};
  }

 private:
  template <class V>
  explicit Slot(V value) : v_(std::move(value)) {}
  std::variant<std::monostate, std::string, uint64_t, int64_t, SlotFailure> v_;
};

}  // namespace plx::api
