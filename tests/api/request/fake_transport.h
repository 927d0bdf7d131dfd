/*
 * Lets a test script the server side. answer and fail queue results in order, and each send
 * records the request and takes the front of the queue. fake_client returns the client together
 * with the same transport, so a test can queue answers beforehand and inspect what was sent
 * afterwards.
 */
#pragma once

// An HTTP transport for tests: records every request and answers each with
// the next canned result.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "api/api_client.h"
#include "platform/http.h"

namespace plx::api::testing {

class FakeTransport : public platform::HttpTransport {
 public:
  std::vector<platform::HttpRequest> requests;
  std::deque<Result<platform::HttpResponse>> answers;

  // Headers default to a single JSON content-type; passing any list replaces that default
  // entirely.
  void answer(uint16_t status, std::string body,
              std::vector<std::pair<std::string, std::string>> headers = {{"content-type", "application/json"}}) {
    platform::HttpResponse r;
    r.status = status;
    r.headers = std::move(headers);
    r.body = std::move(body);
    answers.emplace_back(std::move(r));
  }
  void fail(Failure failure) { answers.emplace_back(std::move(failure)); }

  Result<platform::HttpResponse> send(const platform::HttpRequest& request) override {
    requests.push_back(request);
    // The request is recorded before this check, so even an unanswered call appears in requests;
    // the Failure names the method and URL.
    if (answers.empty()) return Failure("no answer prepared for " + request.method + " " + request.url);
    auto next = std::move(answers.front());
    answers.pop_front();
    return next;
  }
};

inline constexpr const char* kBase = "https://pellix.example/api/v1";
inline constexpr const char* kCredential = "pxot_fake";

inline std::pair<ApiClient, std::shared_ptr<FakeTransport>> fake_client(std::string base = kBase) {
  auto transport = std::make_shared<FakeTransport>();
  return {ApiClient{std::move(base), transport, kCredential}, transport};
}

// The value of the first request header called `name`, or nullptr.
inline const std::string* find_header(const platform::HttpRequest& r, std::string_view name) {
  // Names compare exactly, so a header differing only in case does not match.
  for (const auto& h : r.headers)
    if (h.name == name) return &h.value;
  return nullptr;
}

}  // namespace plx::api::testing
