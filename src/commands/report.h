#pragma once

// The error report: how a failed run is shown on standard error.

#include <string>

#include "platform/failure.h"

namespace plx::commands {

// The report of `failure`, each line ending in "\n".
//
// For an error response of the service (under any contexts): the outermost
// message alone when the chain holds two or more, then
// "error: {code} {reason}: {error}", then "Membership: {billing_url}" when the
// body has one (even an empty one), then the field errors as one line of
// compact JSON when there are any. Any other failure: "error: " followed by
// all messages joined by ": ". Every line is shown through the escaper
// (platform/escape.h): no control character from a message, a service text or
// a path reaches the terminal raw but tab, which only moves to the next tab
// stop (the JSON line escapes it too); the JSON line stays valid JSON. The
// error body's texts come from the service, so `error`, `billing_url` and the
// JSON line are each cut after 4 KiB (platform::escaped_cut, never inside a
// character) with their whole length given, as the service's texts quoted in
// any other message are; a cut JSON line ends unclosed.
std::string format_report(const Failure& failure);

// Writes the report on standard error and ends the process with status 1 at
// once. A failed write is an internal failure (status 101).
[[noreturn]] void report_error(const Failure& failure);

}  // namespace plx::commands
