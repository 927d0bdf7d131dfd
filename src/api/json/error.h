#pragma once

#include <cstddef>
#include <string>

namespace plx::api {

// A failed JSON reading. Readings from text carry the position the reader had
// reached (line from 1; column: 1-based column of the last byte read on that
// line, 0 when none was). Readings from a JsonValue carry no position (line 0).
struct JsonError {
  std::string message;
  std::size_t line = 0;
  std::size_t column = 0;

  bool has_position() const { return line != 0; }

  // "{message} at line L column C", or the message alone without a position.
  std::string to_string() const {
    if (!has_position()) return message;
    return message + " at line " + std::to_string(line) + " column " + std::to_string(column);
  }
};

}  // namespace plx::api
