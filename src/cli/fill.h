#pragma once

// Filling the parsed records from the parser's matches. Every argument of the
// command tree is bound to the field of its command's record that it fills (a
// member pointer given where the tree declares the argument); how the values
// are read follows the field's type:
//   T                 one value, the last one given (a required argument, one
//                     with a default, or a flag)
//   std::optional<T>  the last value given, absent when none was
//   std::vector<T>    every value, in command-line order
// where T is the C++ type the argument's value kind gives (values.h).

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "cli/cli.h"
#include "cli/parser.h"
#include "cli/tree.h"
#include "cli/values.h"

namespace plx::cli {

// What a field's type says about the values it takes.
template <class F>
struct FieldType {
  using Element = F;
  static constexpr bool kNeedsValue = true;
  static constexpr bool kList = false;
};
template <class T>
struct FieldType<std::optional<T>> {
  using Element = T;
  static constexpr bool kNeedsValue = false;
  static constexpr bool kList = false;
};
template <class T>
struct FieldType<std::vector<T>> {
  using Element = T;
  static constexpr bool kNeedsValue = false;
  static constexpr bool kList = true;
};

// The record and the field type of a member pointer.
template <class M>
struct MemberOf;
template <class R, class F>
struct MemberOf<F R::*> {
  using Record = R;
  using Field = F;
};

template <auto Field>
using RecordOf = typename MemberOf<decltype(Field)>::Record;
template <auto Field>
using ElementOf = typename FieldType<typename MemberOf<decltype(Field)>::Field>::Element;

// Whether a value of `kind` is held as an E.
template <class E>
constexpr bool holds_kind(ValueKind kind) {
  switch (kind) {
    case ValueKind::Text:
    case ValueKind::Path:
    case ValueKind::Choice:
      return std::is_same_v<E, std::string>;
    case ValueKind::NonZeroU64:
      return std::is_same_v<E, std::uint64_t>;
    case ValueKind::U16:
      return std::is_same_v<E, std::uint16_t>;
    case ValueKind::I64:
      return std::is_same_v<E, std::int64_t>;
    case ValueKind::Flag:
      return std::is_same_v<E, bool>;
    case ValueKind::ListState:
      return std::is_same_v<E, ListState>;
    case ValueKind::Visibility:
      return std::is_same_v<E, Visibility>;
    case ValueKind::MergeStrategy:
      return std::is_same_v<E, MergeStrategy>;
    case ValueKind::Help:
    case ValueKind::Version:
      return false;
  }
  return false;
}

// The value kind of an argument whose field holds E, unless its declaration
// names another one that E holds (a path or a fixed list for a text).
template <class E>
constexpr ValueKind default_kind() {
  if constexpr (std::is_same_v<E, std::string>) return ValueKind::Text;
  if constexpr (std::is_same_v<E, std::uint64_t>) return ValueKind::NonZeroU64;
  if constexpr (std::is_same_v<E, std::uint16_t>) return ValueKind::U16;
  if constexpr (std::is_same_v<E, std::int64_t>) return ValueKind::I64;
  if constexpr (std::is_same_v<E, bool>) return ValueKind::Flag;
  if constexpr (std::is_same_v<E, ListState>) return ValueKind::ListState;
  if constexpr (std::is_same_v<E, Visibility>) return ValueKind::Visibility;
  if constexpr (std::is_same_v<E, MergeStrategy>) return ValueKind::MergeStrategy;
  return ValueKind::Help;  // no value kind holds E
}

// The fault of a value that the field cannot take.
std::string wrong_value_type(const Value& value, const Value& wanted);

// FieldBinding::read for a field of type F.
template <class F>
std::optional<std::string> read_field(void* field_pointer, const std::vector<Value>& values) {
  using Type = FieldType<F>;
  using E = typename Type::Element;
  F& field = *static_cast<F*>(field_pointer);
  if constexpr (Type::kList) {
    for (const Value& value : values) {
      const E* element = std::get_if<E>(&value);
      if (!element) return wrong_value_type(value, Value(E{}));
      field.push_back(*element);
    }
  } else {
    if (values.empty()) {
      if constexpr (Type::kNeedsValue) return "no value";
      return std::nullopt;
    }
    const E* element = std::get_if<E>(&values.back());
    if (!element) return wrong_value_type(values.back(), Value(E{}));
    field = *element;
  }
  return std::nullopt;
}

// FieldBinding::field for the field `Field` (a member pointer).
template <auto Field>
void* field_of(void* record) {
  return &(static_cast<RecordOf<Field>*>(record)->*Field);
}

// The binding of an argument to the field `Field`.
template <auto Field>
constexpr FieldBinding bind_field() {
  using F = typename MemberOf<decltype(Field)>::Field;
  return FieldBinding{field_of<Field>, read_field<F>, FieldType<F>::kNeedsValue};
}

// Fills the fields of `record` that `args` are bound to from `matches`, each
// with the argument's values (one per occurrence, in order; none when it was
// not matched) as the field's type says. Gives the first fault (values that do not
// fit the field: a fault of the tree, never of the command line), naming its
// argument.
std::optional<std::string> fill_fields(void* record, const std::vector<ArgSpec>& args, const Matches& matches);

// Builds the Cli record from the top-level matches of `root`, the tree they
// were matched against. Matches the tree cannot give (a field without a value
// or with a value of another type, a missing or unknown subcommand) are an
// internal failure (status 101).
std::variant<Cli, ParseExit> fill_cli(const Matches& matches, const CommandSpec& root);

}  // namespace plx::cli
