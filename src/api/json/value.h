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
// write_compact from "api/json/record.h". Never use the library's own parse()
// or dump(): texts, positions and layout are ours.

#include <nlohmann/json.hpp>

namespace plx::api {

using JsonValue = nlohmann::json;
using JsonObject = JsonValue::object_t;
using JsonArray = JsonValue::array_t;

}  // namespace plx::api
