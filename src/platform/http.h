#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/failure.h"

namespace plx::platform {

// One header line. A sensitive value (a credential) is never shown in any
// diagnostic output; it reaches the wire and nothing else.
struct HttpHeader {
  std::string name;
  std::string value;
  bool sensitive = false;
};

struct HttpRequest {
  std::string method;               // "GET", "POST", "PATCH", ...
  std::string url;                  // absolute, path and query already encoded; sent exactly as formed
  std::vector<HttpHeader> headers;  // request-specific headers, after the client's default headers
  std::optional<std::string> body;  // bytes sent as they are; no body when absent
  // When set and false for the status of the final response, its body is left
  // unread: the response comes back as soon as its head has arrived, with an
  // empty body. Unset: every body is read.
  std::function<bool(uint16_t status)> read_body = {};
};

struct HttpResponse {
  uint16_t status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order, names as received
  std::string body;
};

// Settings fixed when a client is built.
struct HttpClientSettings {
  std::vector<HttpHeader> default_headers;  // sent first with every request, in this order
  std::string user_agent;
  std::chrono::milliseconds connect_timeout{10'000};
  std::chrono::milliseconds total_timeout{30'000};
  // Extra CA bundle to trust (tests with a throwaway certificate); empty = system trust store only.
  std::string extra_ca_file;
};

// Carried by a send failure that came after the whole head of the final
// response had arrived: the body could not be read (the connection broke, the
// total time limit passed, or the body was larger than the transport takes). The head is kept so that the caller can still judge
// the response by its status. A send failure without this detail happened
// before the response head was complete (or before anything was sent).
struct HttpBodyFailure : FailureDetail {
  uint16_t status = 0;
  std::vector<std::pair<std::string, std::string>> headers;  // as in HttpResponse
};

// Sends one request and waits for the whole response (no redirects followed).
// A failure to communicate (connect, TLS, time limit, broken transfer) is a
// Failure whose messages describe the cause, outermost first: the first message
// is the client's own text for the failure, the following ones its causes.
// No message ever carries a header value.
class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  virtual Result<HttpResponse> send(const HttpRequest& request) = 0;
};

}  // namespace plx::platform
