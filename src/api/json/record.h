#pragma once

// Record descriptions and the generic JSON entry points.
//
// HOW TO DESCRIBE A RECORD
//
// A record is a plain struct in namespace plx::api whose members are named
// after its JSON names (a C++ keyword gets a trailing underscore: `default_`).
// It is described once, by specialising RecordDesc:
//
//   struct Comment {
//     std::optional<std::string> author;
//     std::string body;
//     ...
//     std::int64_t id = 0;
//   };
//
//   template <> struct RecordDesc<Comment> {
//     static constexpr std::string_view name = "Comment";
//     static constexpr auto fields = std::make_tuple(
//         field("author", &Comment::author, Presence::OptionalOmitted),
//         field("body", &Comment::body, Presence::Required),
//         ...
//         field("id", &Comment::id, Presence::Required));
//     static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
//   };
//
// Rules, checked at compile time where the engine is instantiated:
//   - fields are listed in byte order of their JSON names (that is the order
//     they are read in the array form and written in), each name once;
//   - Presence (describe.h) fits the member type: OptionalOmitted and
//     OptionalNull need std::optional<T>; ListOmittedWhenEmpty and RequiredList
//     a std::vector<T> or a std::map<std::string, T>; Required and Defaulted a
//     plain value;
//   - the record must be value-initialisable through JsonAccess (traits.h).
// The array-form message "struct X with K elements" takes K from the number of
// fields listed; every member that travels as JSON must be listed.
//
// Member types the engine reads and writes: std::string, bool, the integer
// types (std::uint64_t "u64", std::int64_t "i64", std::uint32_t "u32", ...),
// NonZeroU64, std::optional<T>, std::vector<T>, std::map<std::string, T>,
// other described records, JsonValue / JsonObject, wire enumerations
// (EnumTraits, traits.h) and constrained texts (ConstrainedText, traits.h).
//
// ENTRY POINTS
//
// read_json, from_value, write_pretty and write_compact are declared in
// entry_points.h and defined below. Code outside the JSON engine includes
// entry_points.h and the record headers only; the entry points of each
// top-level record are compiled once, in its family's .cpp file, one line per
// operation its `ops` lists:
//
//   PLX_JSON_READ_TEXT(Comment);
//   PLX_JSON_WRITE_PRETTY(Comment);
//
// An entry point that is used but compiled nowhere fails at link time
// ("undefined reference to ... read_json<Foo>").

#include <string>
#include <string_view>
#include <tuple>

#include "api/json/codec.h"
#include "api/json/describe.h"
#include "api/json/entry_points.h"
#include "api/json/error.h"
#include "api/json/reader.h"
#include "api/json/traits.h"
#include "api/json/value_fwd.h"
#include "api/json/writer.h"
#include "platform/failure.h"

namespace plx::api {

namespace json {

template <class T>
constexpr bool allows(Ops op) {
  if constexpr (DescribedRecord<T>) return has_op(RecordDesc<T>::ops, op);
  else return true;
}

JsonError text_error(std::string_view text, ReadFailure&& failure);

}  // namespace json

// Reads one complete JSON document as a T.
template <class T>
Result<T, JsonError> read_json(std::string_view text) {
  static_assert(json::allows<T>(Ops::ReadText), "this record has no reader from text (see its ops)");
  json::TextReader reader(text);
  try {
    T value = json::make_blank<T>();
    json::Codec<T>::read(reader, value);
    reader.finish();
    return value;
  } catch (json::ReadFailure& failure) {
    return json::text_error(text, std::move(failure));
  }
}

// Reads a T from an untyped value.
template <class T>
Result<T, JsonError> from_value(const JsonValue& value) {
  static_assert(json::allows<T>(Ops::ReadValue), "this record has no reader from a JsonValue (see its ops)");
  try {
    T out = json::make_blank<T>();
    json::Codec<T>::from_value(value, out);
    return out;
  } catch (json::ValueFailure& failure) {
    return JsonError{std::move(failure.message), 0, 0};
  }
}

template <class T>
void write_pretty(const T& value, std::string& out) {
  static_assert(json::allows<T>(Ops::WritePretty), "this record has no pretty writer (see its ops)");
  json::JsonWriter writer(out, true);
  json::Codec<T>::write(writer, value);
}

template <class T>
void write_compact(const T& value, std::string& out) {
  static_assert(json::allows<T>(Ops::WriteCompact), "this record has no compact writer (see its ops)");
  json::JsonWriter writer(out, false);
  json::Codec<T>::write(writer, value);
}

// Compiles one entry point of a top-level record (or untyped value) T. Used
// at namespace scope inside plx::api.
#define PLX_JSON_READ_TEXT(T) template Result<T, JsonError> read_json<T>(std::string_view)
#define PLX_JSON_READ_VALUE(T) template Result<T, JsonError> from_value<T>(const JsonValue&)
#define PLX_JSON_WRITE_PRETTY(T) template void write_pretty<T>(const T&, std::string&)
#define PLX_JSON_WRITE_COMPACT(T) template void write_compact<T>(const T&, std::string&)

// What a description declares, for checks against the field tables.
template <json::DescribedRecord T>
constexpr std::string_view record_name() {
  return RecordDesc<T>::name;
}
template <json::DescribedRecord T>
constexpr auto record_field_names() {
  return json::RecordInfo<T>::names;
}
template <json::DescribedRecord T>
constexpr auto record_field_presence() {
  return json::RecordInfo<T>::presence;
}

}  // namespace plx::api
