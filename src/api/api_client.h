#pragma once

#include <memory>
#include <string>

namespace plx::platform {
class HttpTransport;
}  // namespace plx::platform

namespace plx::api {

// The API base URL (the service URL followed by "/api/v1") together with one
// configured HTTP client. Every operation path is appended to `base_url`.
// The transport carries the client's default headers, limits and user agent.
struct ApiClient {
  std::string base_url;
  std::shared_ptr<platform::HttpTransport> http;
  // The credential the transport sends, so that an error can hide a response
  // header that echoes it. Never shown.
  std::string credential;
};

}  // namespace plx::api
