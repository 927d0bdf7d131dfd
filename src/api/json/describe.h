#pragma once

// The vocabulary of record descriptions (see record.h for how to write one).

#include <cstdint>
#include <string_view>

namespace plx::api {

// What an absent key, a null and a missing element of the array form mean
// when reading a field, and when the field is written.
//
//   kind                  member type            key absent        null               array element missing   written
//   Required              T                      "missing field"   read as a T        invalid length          always
//   OptionalOmitted       std::optional<T>       absent            absent             absent                  when present
//   OptionalNull          std::optional<T>       absent            absent             invalid length          null when absent
//   ListOmittedWhenEmpty  vector / map           empty             read as the list   empty                   when not empty
//   RequiredList          vector / map           "missing field"   read as the list   invalid length          always
//   Defaulted             T                      initial value     read as a T        initial value           always
//
// "read as X" means the null goes to X's reader, which refuses it with X's
// own message (texts "invalid type: null, expected a string", lists "...
// expected a sequence", maps "... expected a map", enumerations "expected
// value"). `Defaulted` keeps whatever the record's default member initialiser
// holds (e.g. `NewReviewVerdict verdict = NewReviewVerdict::commented;`).
// An optional list (std::optional<std::vector<T>>) with OptionalOmitted is
// written whenever present, also when empty.
enum class Presence : std::uint8_t {
  Required,
  OptionalOmitted,
  OptionalNull,
  ListOmittedWhenEmpty,
  RequiredList,
  Defaulted,
};

// The operations a record has. The generic entry points refuse, at compile
// time, to read or write a top-level record whose description lacks them.
enum class Ops : unsigned {
  None = 0,
  ReadText = 1,      // read_json<T>(text)
  ReadValue = 2,     // from_value<T>(json_value)
  WritePretty = 4,   // write_pretty(record)
  WriteCompact = 8,  // write_compact(record)
};
constexpr Ops operator|(Ops a, Ops b) { return static_cast<Ops>(static_cast<unsigned>(a) | static_cast<unsigned>(b)); }
constexpr bool has_op(Ops set, Ops op) { return (static_cast<unsigned>(set) & static_cast<unsigned>(op)) != 0; }

// One field of a record: its JSON name, the member that holds it, its kind.
template <class Rec, class T>
struct Field {
  using record_type = Rec;
  using value_type = T;
  std::string_view name;
  T Rec::*member;
  Presence presence;
};

template <class Rec, class T>
constexpr Field<Rec, T> field(std::string_view name, T Rec::*member, Presence presence) {
  return Field<Rec, T>{name, member, presence};
}

// Specialised once per record; see record.h.
template <class Rec>
struct RecordDesc;

}  // namespace plx::api
