#pragma once

// Value kinds the JSON engine knows how to read and write besides the plain
// ones (text, booleans, integers, lists, maps, records, untyped values).

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace plx::api {

// Wire enumerations. Specialise for every `enum class E` that travels as JSON:
//
//   template <> struct EnumTraits<IssueState> {
//     static constexpr std::string_view name = "IssueState";
//     static constexpr std::array<std::string_view, 2> wire = {"open", "closed"};
//   };
//
// `wire[i]` is the wire text of the enumerator whose value is i (enumerators
// numbered 0, 1, 2, ... in the same order). The order of `wire` is also the
// order in which the unknown-variant message lists the texts.
template <class E>
struct EnumTraits;

template <class E>
concept WireEnum = std::is_enum_v<E> && requires {
  { EnumTraits<E>::name } -> std::convertible_to<std::string_view>;
  EnumTraits<E>::wire.size();
  { EnumTraits<E>::wire[0] } -> std::convertible_to<std::string_view>;
};

// The wire text of an enumeration value.
template <WireEnum E>
constexpr std::string_view wire_text(E value) {
  return EnumTraits<E>::wire[static_cast<std::size_t>(value)];
}

// Constrained texts: a type that can only be made through its check.
//   static plx::Result<T, std::string> parse(std::string)   (the check's message on failure)
//   const std::string& str() const                          (the accepted text, unchanged)
// The JSON engine reads such a value as a JSON string, then runs `parse`; it
// writes it as the JSON string of `str()`.
template <class T>
concept ConstrainedText = requires(std::string s, const T& t) {
  { T::parse(std::move(s)) } -> std::same_as<plx::Result<T, std::string>>;
  { t.str() } -> std::convertible_to<const std::string&>;
};

// The JSON readers start every record from a value-initialised object made
// here. A constrained text type may keep its default constructor private (so
// that no other code can make an unchecked value) by declaring
// `friend struct plx::api::JsonAccess;`; the reader overwrites such a member
// before the record is handed out.
struct JsonAccess {
  template <class T>
  static T make() {
    return T{};
  }
};

// An unsigned 64-bit integer that is never 0 once read from JSON (the reader
// refuses 0 with "invalid value: integer `0`, expected a nonzero u64").
struct NonZeroU64 {
  std::uint64_t value = 1;

  constexpr NonZeroU64() = default;
  constexpr explicit NonZeroU64(std::uint64_t v) : value(v) {}
  constexpr std::uint64_t get() const { return value; }
  friend constexpr bool operator==(NonZeroU64, NonZeroU64) = default;
  friend constexpr auto operator<=>(NonZeroU64, NonZeroU64) = default;
};

}  // namespace plx::api
