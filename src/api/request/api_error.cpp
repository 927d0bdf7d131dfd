/*
 * Builds ApiError values kind by kind, hides secrets in the headers it keeps, renders display text
 * and wraps an error in a Failure. Each factory sets the kind and only the fields that kind uses.
 * error_response and unexpected_response pass their headers through without_secrets before storing
 * them. to_failure puts the display text first in the message chain, followed by the causes.
 */
#include "api/request/api_error.h"

#include <memory>

#include "api/request/encoding.h"
#include "platform/ascii.h"
#include "platform/escape.h"

namespace plx::api {

ApiError ApiError::invalid_request(std::string text) {
  ApiError e;
  e.kind = ApiErrorKind::invalid_request;
  e.text = std::move(text);
  return e;
}

ApiError ApiError::communication_error(std::vector<std::string> http_error) {
  ApiError e;
  e.kind = ApiErrorKind::communication_error;
  e.cause = std::move(http_error);
  return e;
}

ApiError ApiError::error_response(uint16_t status, HeaderList headers, Error body, std::string_view credential) {
  ApiError e;
  e.kind = ApiErrorKind::error_response;
  e.status = status;
  e.headers = without_secrets(std::move(headers), credential);
  e.body = std::move(body);
  return e;
}

ApiError ApiError::invalid_response_body(std::vector<std::string> http_error) {
  ApiError e;
  e.kind = ApiErrorKind::invalid_response_body;
  e.cause = std::move(http_error);
  return e;
}

ApiError ApiError::invalid_response_payload(std::string bytes, std::string json_error) {
  ApiError e;
  e.kind = ApiErrorKind::invalid_response_payload;
  e.bytes = std::move(bytes);
  // The JSON reader's message becomes the only cause, so display and to_failure print it the same
  // way they print the HTTP client's messages.
  e.cause.push_back(std::move(json_error));
  return e;
}

ApiError ApiError::unexpected_response(std::string url, uint16_t status, HeaderList headers,
                                       std::string_view credential) {
  ApiError e;
  e.kind = ApiErrorKind::unexpected_response;
  e.url = std::move(url);
  e.status = status;
  e.headers = without_secrets(std::move(headers), credential);
  return e;
}

HeaderList without_secrets(HeaderList headers, std::string_view credential) {
  static constexpr std::string_view kSecretHeaders[] = {"set-cookie", "cookie", "authorization",
                                                        "proxy-authorization"};
  for (auto& [name, value] : headers) {
    // With credential "tok123", a value such as "Bearer tok123" is hidden under any header name.
    // An empty credential is found in every value, which is why it is checked first.
    bool secret = !credential.empty() && value.find(credential) != std::string::npos;
    // Names are compared without regard to ASCII case, so "Authorization" is hidden too.
    for (std::string_view known : kSecretHeaders) secret = secret || platform::ascii_iequals(name, known);
    if (secret) value = kHiddenValue;
  }
  return headers;
}

std::string debug_headers(const HeaderList& headers) {
  std::string out = "{";
  std::string entry;
  for (size_t i = 0; i < headers.size(); ++i) {
    entry.clear();
    if (i) entry += ", ";
    platform::append_escaped_cut(entry, headers[i].first, platform::Escape::Bytes);
    entry += ": ";
    platform::append_escaped_cut(entry, headers[i].second, platform::Escape::Bytes);
    // out.size() - 1 leaves the opening brace out of the limit. The entry that would cross the
    // limit is dropped with all later ones. For example, 5 headers stopping at index 3 end with ",
    // ... [2 more headers]".
    if (out.size() - 1 + entry.size() > kShownHeadersBytes) {
      out += i ? ", ... [" : "... [";
      out += std::to_string(headers.size() - i) + " more headers]";
      break;
    }
    out += entry;
  }
  out += '}';
  return out;
}

std::string ApiError::display() const {
  // Set to the empty string when there is no cause, so the kinds that print a cause never read
  // from an empty vector.
  const std::string first_cause = cause.empty() ? std::string() : cause.front();
  switch (kind) {
    case ApiErrorKind::invalid_request:
      return "Invalid Request: " + text;
    case ApiErrorKind::communication_error:
      return "Communication Error: " + first_cause;
    case ApiErrorKind::error_response:
      return "Error Response: status: " + status_line(status) + "; headers: " + debug_headers(headers) +
             "; value: " + (body ? error_debug_text(*body) : std::string("None"));
    case ApiErrorKind::invalid_response_body:
      return "Invalid Response Body Bytes: " + first_cause;
    case ApiErrorKind::invalid_response_payload:
      return "Invalid Response Payload (" + debug_bytes(std::string_view(bytes).substr(0, platform::kShownTextBytes)) +
             platform::cut_marker(bytes) + "): " + first_cause;
    case ApiErrorKind::unexpected_response:
      return "Unexpected Response: Response { url: " + platform::escaped_cut(url, platform::Escape::Bytes) +
             ", status: " + std::to_string(status) +
             ", headers: " + debug_headers(headers) + " }";
  }
  return text;
}

Failure to_failure(ApiError error) {
  std::vector<std::string> chain;
  chain.reserve(1 + error.cause.size());
  chain.push_back(error.display());
  for (const auto& c : error.cause) chain.push_back(c);
  // display runs before the error is moved into the shared detail, so the chain's first text
  // describes the carried error.
  return Failure(std::move(chain), std::make_shared<const ApiError>(std::move(error)));
}

}  // namespace plx::api
