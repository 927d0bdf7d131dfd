#pragma once

// Test doubles for talking to the service in-process: a fake service behind
// every client's transport, holding the expected requests in order with their
// answers, and a client source that records each scope asked for.

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "api/api_client.h"
#include "platform/http.h"
#include "service/config.h"
#include "service/credentials.h"

namespace plx::testing {

inline constexpr const char* kHost = "http://127.0.0.1:9";
inline constexpr const char* kApiBase = "http://127.0.0.1:9/api/v1";

struct ExpectedRequest {
  std::string method;
  std::string target;                       // path and query under the API base
  std::optional<std::string> body;          // nullopt: no body and no content type
  std::string content_type = "application/json";
  int client = -1;                          // the client (in order of creation) that must send it; -1: any
  platform::HttpResponse response;
  std::optional<Failure> transport_failure;  // instead of a response
};

// Answers the requests of all clients from one list of expectations, in order.
class FakeService {
 public:
  ExpectedRequest& expect(std::string method, std::string target, int status, std::string reply,
                          std::optional<std::string> body = std::nullopt) {
    ExpectedRequest e;
    e.method = std::move(method);
    e.target = std::move(target);
    e.body = std::move(body);
    e.response.status = static_cast<uint16_t>(status);
    e.response.headers = {{"content-type", "application/json"}};
    e.response.body = std::move(reply);
    expected_.push_back(std::move(e));
    return expected_.back();
  }

  Result<platform::HttpResponse> handle(int client, const platform::HttpRequest& request) {
    received.push_back(request);
    const std::string where = request.method + " " + request.url;
    if (next_ >= expected_.size()) {
      problems_.push_back("unexpected request " + where);
      return Failure("unexpected request");
    }
    const ExpectedRequest& e = expected_[next_++];
    const std::string url = base + e.target;
    if (request.method != e.method || request.url != url) {
      problems_.push_back("request " + where + ", expected " + e.method + " " + url);
    }
    if (e.client >= 0 && client != e.client) {
      problems_.push_back(where + " sent by client " + std::to_string(client) + ", expected client " +
                          std::to_string(e.client));
    }
    if (request.body != e.body) {
      problems_.push_back(where + " body " + request.body.value_or("<none>") + ", expected " +
                          e.body.value_or("<none>"));
    }
    std::map<std::string, std::string> headers;
    for (const auto& h : request.headers) headers[h.name] = h.value;
    std::map<std::string, std::string> want = {{"accept", "application/json"}, {"api-version", "1.0.0"}};
    if (e.body) want["content-type"] = e.content_type;
    if (headers != want) problems_.push_back(where + " headers differ");
    if (e.transport_failure) return *e.transport_failure;
    return e.response;
  }

  // Mismatched or unexpected requests, and expected ones never made.
  std::vector<std::string> problems() const {
    std::vector<std::string> all = problems_;
    for (std::size_t i = next_; i < expected_.size(); ++i) {
      all.push_back("expected request never made: " + expected_[i].method + " " + expected_[i].target);
    }
    return all;
  }

  std::vector<platform::HttpRequest> received;
  std::string base = kApiBase;  // the API base URL the requests go to

 private:
  std::vector<ExpectedRequest> expected_;
  std::size_t next_ = 0;
  std::vector<std::string> problems_;
};

class ClientTransport final : public platform::HttpTransport {
 public:
  ClientTransport(FakeService& service, int index) : service_(service), index_(index) {}
  Result<platform::HttpResponse> send(const platform::HttpRequest& request) override {
    return service_.handle(index_, request);
  }

 private:
  FakeService& service_;
  int index_;
};

// Hands out clients numbered 0, 1, ... in the order they are asked for, each
// sending through the fake service, and records the scope of each request.
class FakeClients final : public service::ClientSource {
 public:
  explicit FakeClients(FakeService& service) : service_(service) {}

  Result<api::ApiClient> client_for_scope(const service::Config& config, service::CredentialScope scope) override {
    scopes.emplace_back(scope);
    if (fail_at && *fail_at == scopes.size() - 1) return Failure(failure_message);
    return api::ApiClient{config.api_base,
                          std::make_shared<ClientTransport>(service_, static_cast<int>(scopes.size() - 1)),
                          config.token.value_or("")};
  }

  std::vector<std::string> scopes;
  std::optional<std::size_t> fail_at;  // the index of the request for a client that fails
  std::string failure_message = "could not start ssh";

 private:
  FakeService& service_;
};

}  // namespace plx::testing
