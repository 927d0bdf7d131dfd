#pragma once

// The part of the send step that is the same for every operation: forming the
// URL, the headers and the request, handing it to the HTTP client, and taking
// the response apart by status. Decoding the success record is typed and
// lives in builder.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "api/api_client.h"
#include "api/request/api_error.h"
#include "api/request/operation_spec.h"
#include "api/request/slots.h"
#include "platform/ascii.h"
#include "platform/failure.h"

namespace plx::api {

// The success result of a send: the response's status and headers and the
// decoded success record (or untyped JSON object).
template <class T>
struct ApiResponse {
  uint16_t status = 0;
  HeaderList headers;
  T value;

  // The value of the first header called `name` (compared without regard to
  // case), or nullptr.
  const std::string* header(std::string_view name) const;
};

// A request body and its content type.
struct RequestBody {
  std::string bytes;
  std::string content_type;
};

// A response with a documented success status, body read but not decoded.
struct RawResponse {
  uint16_t status = 0;
  HeaderList headers;
  std::string body;
};

// The failure text of the first slot that holds one, in slot order.
const std::string* first_slot_failure(std::span<const Slot> slots);

// The URL of a request: `base_url`, then the path template with each path
// parameter written and percent-encoded, then "?" and the form-encoded pairs
// of the query parameters that were given (no "?" when none was).
std::string form_request_url(const OperationSpec& spec, std::string_view base_url, std::span<const Slot> slots);

// Steps after the slot check: form and send the request, classify the status.
// A documented success status gives the raw response; a documented error
// status gives error_response with the decoded Error body; everything else an
// ApiError of its kind.
Result<RawResponse, ApiError> execute_request(const OperationSpec& spec, const ApiClient& client,
                                              std::span<const Slot> slots, std::optional<RequestBody> body);

template <class T>
const std::string* ApiResponse<T>::header(std::string_view name) const {
  for (const auto& [n, v] : headers)
    if (platform::ascii_iequals(n, name)) return &v;
  return nullptr;
}

}  // namespace plx::api
