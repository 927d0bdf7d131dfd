#pragma once

// Untyped JSON values.
//
// `JsonValue` is any JSON value: null, a boolean, a number (held as an
// unsigned 64-bit integer when it is a non-negative integer that fits one, as a
// signed 64-bit integer when it is a negative one that fits, otherwise as a
// double), a text, a list or an object. `JsonObject` is an object: its members
// are kept, and written, in the byte order of their keys; assigning a key
// again replaces its value.
//
// Build them in code as usual (`JsonValue v = JsonObject{}; v["title"] = "x";`),
// read them with read_json<JsonValue>(text) and write them with write_pretty /
// write_compact, declared in "api/json/entry_points.h". Never use the
// library's own parse() or dump(): texts, positions and layout are ours.

#include <type_traits>

#include <nlohmann/json.hpp>

#include "api/json/value_fwd.h"

namespace plx::api {

static_assert(std::is_same_v<JsonObject, JsonValue::object_t>);
static_assert(std::is_same_v<JsonArray, JsonValue::array_t>);

}  // namespace plx::api
