#pragma once

// The failure of one API request, by kind, with its display text and causes.
//
// An ApiError travels inside a plx::Failure (see to_failure): the failure's
// messages are the error's display text followed by its causes, and the
// ApiError itself stays recoverable, kind and fields included, through
// failure.detail<ApiError>() however many contexts are added on top.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/records/repository.h"
#include "platform/failure.h"

namespace plx::api {

enum class ApiErrorKind {
  invalid_request,           // a parameter failed its conversion; nothing was sent
  communication_error,       // the request could not be formed, sent, or its head received
  error_response,            // a documented error status with a decoded Error body
  invalid_response_body,     // the body of a documented response could not be read
  invalid_response_payload,  // the body of a documented response did not decode
  unexpected_response,       // a status the operation does not document
};

using HeaderList = std::vector<std::pair<std::string, std::string>>;

struct ApiError final : FailureDetail {
  ApiErrorKind kind = ApiErrorKind::invalid_request;

  // invalid_request: the stored failure text.
  std::string text;
  // communication_error and invalid_response_body: the HTTP client's failure
  // messages, outermost first; invalid_response_payload: the JSON reader's
  // message (with its position).
  std::vector<std::string> cause;
  // error_response and unexpected_response.
  uint16_t status = 0;
  HeaderList headers;
  // error_response: the decoded body.
  std::optional<Error> body;
  // invalid_response_payload: the body bytes as read.
  std::string bytes;
  // unexpected_response: the URL of the request.
  std::string url;

  static ApiError invalid_request(std::string text);
  static ApiError communication_error(std::vector<std::string> http_error);
  // The headers of error_response and unexpected_response are kept without
  // their secrets (see without_secrets); `credential` is the one in use.
  static ApiError error_response(uint16_t status, HeaderList headers, Error body, std::string_view credential = {});
  static ApiError invalid_response_body(std::vector<std::string> http_error);
  static ApiError invalid_response_payload(std::string bytes, std::string json_error);
  static ApiError unexpected_response(std::string url, uint16_t status, HeaderList headers,
                                      std::string_view credential = {});

  // "Invalid Request: ...", "Communication Error: ...", "Error Response: ...",
  // "Invalid Response Body Bytes: ...", "Invalid Response Payload (b\"...\"): ...",
  // "Unexpected Response: Response { ... }". Header names and values, the URL
  // and the body bytes are shown in the bytes form (nothing outside printable
  // ASCII raw), each cut as platform::escaped_cut cuts (the first 4 KiB and
  // "... [N bytes in all]"); see debug_headers for the headers.
  std::string display() const;
};

// What a header value that may hold a secret is shown as.
inline constexpr std::string_view kHiddenValue = "<redacted>";

// `headers` with the value of set-cookie, cookie, authorization and
// proxy-authorization (names in any case), and of every header whose value
// contains `credential` (when it is not empty), replaced by kHiddenValue.
HeaderList without_secrets(HeaderList headers, std::string_view credential);

// A Failure whose messages are the error's display text followed by its causes,
// carrying the error itself.
Failure to_failure(ApiError error);

// The ApiError carried by `failure`, or nullptr.
inline const ApiError* find_api_error(const Failure& failure) { return failure.detail<ApiError>(); }

// The header map as {"name": "value", ...}, each name and value cut as
// platform::escaped_cut cuts. The service chooses how many headers it sends:
// once the next one would take the echo past kShownHeadersBytes, that one and
// the rest are given as a count, {"name": "value", ... [N more headers]}.
std::string debug_headers(const HeaderList& headers);

// The most bytes of a header echo, braces and count aside.
inline constexpr std::size_t kShownHeadersBytes = 32 * 1024;

}  // namespace plx::api
