#pragma once

// Result printing: one pretty JSON document and a newline on standard output.

#include <string>
#include <utility>

#include "api/json/entry_points.h"
#include "commands/output.h"
#include "platform/failure.h"

namespace plx::commands {

// Writes `value` as one pretty JSON document (two-space indent; records with
// their fields in their writer's order, untyped objects with their keys
// sorted byte-wise at every depth) followed by "\n", in one write. The whole
// document is built in memory first, so nothing partial is ever written.
template <class T>
Status<> print_json(const T& value, Output& output) {
  std::string document;
  document.reserve(128);
  api::write_pretty(value, document);
  document += '\n';
  output.write_out(document);
  return Ok{};
}

// Sends a filled request with its operation's send step and prints the
// answer's record; a failed send is returned as it is and prints nothing.
template <class Builder, class Send>
Status<> send_and_print(Builder request, Send send, Output& output) {
  auto response = send(std::move(request));
  if (!response) return std::move(response).error();
  return print_json(response->value, output);
}

}  // namespace plx::commands
