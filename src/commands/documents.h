#pragma once

// JSON input documents (`--input FILE`, or "-" for standard input): read
// whole, then decoded into their request record, so keys the record does not
// know never reach the service.

#include <string>
#include <string_view>
#include <utility>

#include "api/json/entry_points.h"
#include "platform/failure.h"
#include "service/command_inputs.h"

namespace plx::commands {

// Decodes `bytes` as one T; a failure is the reader's message with its
// position ("missing field `body` at line 1 column 2").
template <class T>
Result<T> decode_document(std::string_view bytes) {
  auto record = api::read_json<T>(bytes);
  if (!record) return Failure(record.error().to_string());
  return std::move(record).value();
}

// Reads the --input document and decodes it as T. Read failures come from
// service::read_input unchanged.
template <class T>
Result<T> read_document(const std::string& input) {
  auto bytes = service::read_input(input);
  if (!bytes) return std::move(bytes).error();
  return decode_document<T>(*bytes);
}

}  // namespace plx::commands
