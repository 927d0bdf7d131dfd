#pragma once

// The generic JSON entry points, declared. Their definitions (and the whole
// engine behind them) are in record.h; each record's entry points are
// compiled once, next to its family's description (see record.h), so code
// that only reads or writes records includes this header and not the engine.
//
// T: a described record, or JsonValue / JsonObject.
//
//   read_json<T>(text)      -> Result<T, JsonError>   message with position
//   from_value<T>(value)    -> Result<T, JsonError>   message without position
//   write_pretty(value)     -> std::string            two-space indent, no final newline
//   write_compact(value)    -> std::string            no whitespace
//   write_pretty(value, out) / write_compact(value, out) append to `out`.
//
// A top-level record must list the matching operation in its `ops`.

#include <string>
#include <string_view>

#include "api/json/describe.h"
#include "api/json/error.h"
#include "api/json/traits.h"
#include "api/json/value_fwd.h"
#include "platform/failure.h"

namespace plx::api {

// Reads one complete JSON document as a T.
template <class T>
Result<T, JsonError> read_json(std::string_view text);

// Reads a T from an untyped value.
template <class T>
Result<T, JsonError> from_value(const JsonValue& value);

template <class T>
void write_pretty(const T& value, std::string& out);

template <class T>
void write_compact(const T& value, std::string& out);

template <class T>
std::string write_pretty(const T& value) {
  std::string out;
  write_pretty(value, out);
  return out;
}

template <class T>
std::string write_compact(const T& value) {
  std::string out;
  write_compact(value, out);
  return out;
}

}  // namespace plx::api
