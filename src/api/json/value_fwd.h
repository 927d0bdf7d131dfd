#pragma once

// The names of the untyped JSON values, for headers that only pass them
// around. Code that builds, reads, copies or destroys a value includes
// "api/json/value.h", which has the whole definition.

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace plx::api {

using JsonValue = nlohmann::json;
using JsonObject = std::map<std::string, JsonValue, std::less<>>;
using JsonArray = std::vector<JsonValue>;

}  // namespace plx::api
