#pragma once

// Parameter slots of an operation builder. A slot holds either a value or the
// failure text its setter stored; setting a parameter never fails, and the
// first failure in slot order is reported when the request is sent.

#include <optional>
#include <string>
#include <utility>

#include "platform/failure.h"

namespace plx::api {

// The value as it is written on the wire (texts as they are, numbers in
// decimal), nothing for an optional parameter that was not given, or the
// failure text.
using Slot = Checked<std::optional<std::string>>;

// The slot of a given value, as written on the wire.
inline Slot slot_of_value(std::string wire_text) { return std::optional<std::string>(std::move(wire_text)); }

}  // namespace plx::api
