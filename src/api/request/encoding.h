#pragma once

// Text forms used when a request is formed and when a failed one is described:
// path-segment and form encoding, the escaped form of raw body bytes, and the
// status line of a response code.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plx::api {

// One path parameter as it goes into the URL. Every byte of the UTF-8 text is
// written as "%XX" (upper-case hex) when it is a control byte (0x00-0x1F), DEL,
// a byte of 0x80 or above, or one of: space " # % / < > ? ` { } and backslash.
// Every other byte is written unchanged, so a slash inside a parameter never
// adds a path segment.
std::string encode_path_segment(std::string_view text);

// application/x-www-form-urlencoded: letters, digits and * - . _ as they are,
// a space as "+", every other byte as "%XX" (upper-case hex).
std::string form_encode(std::string_view text);

// Query pairs "k=v" joined by "&", each key and value form-encoded; the empty
// text when there are no pairs (the caller adds the "?").
std::string form_encode_pairs(const std::vector<std::pair<std::string, std::string>>& pairs);

// Raw bytes as b"...": \n \r \t \\ \" \0 escaped, 0x20-0x7E as themselves,
// every other byte as \xNN with lower-case hex digits.
std::string debug_bytes(std::string_view bytes);

// The standard reason phrase of an HTTP status code, or "<unknown status code>".
std::string_view reason_phrase(uint16_t status);

// The code in decimal, a blank and its reason phrase: "404 Not Found".
std::string status_line(uint16_t status);

}  // namespace plx::api
