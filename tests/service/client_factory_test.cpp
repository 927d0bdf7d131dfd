#include "service/client_factory.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/fake_http_server.h"
#include "support/environment.h"

namespace plx::service {
namespace {

using platform::HttpClientSettings;
using platform::HttpHeader;

const std::string kTokenMessage = "PELLIX_TOKEN contains invalid header characters";
const std::string kRequestIdMessage =
    "request ID must be 1\xE2\x80\x93" "128 letters, digits, underscores, dots, colons, or hyphens";

std::string escaped(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 32 && c < 127) out += static_cast<char>(c);
    else {
      char buffer[8];
      snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
    }
  }
  return out;
}

TEST(ApiClientSettings, CredentialMustBeAHeaderValue) {
  struct Case {
    std::string credential;
    bool accepted;
  };
  const Case cases[] = {
      {"pxot_abc", true},
      {"a\tb", true},
      {"  spaced token  ", true},
      {"t\xC3\xA9st", true},
      {"\x80\xFF", true},
      {"", true},
      {"tok\n", false},
      {"tok\r", false},
      {std::string("a\0b", 3), false},
      {"a\x01", false},
      {"a\x1F", false},
      {"a\x7F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.credential));
    auto settings = api_client_settings(c.credential, std::nullopt, false);
    if (c.accepted) {
      ASSERT_TRUE(settings.ok()) << settings.error().joined();
      ASSERT_EQ(settings->default_headers.size(), 1u);
      EXPECT_EQ(settings->default_headers[0].value, "Bearer " + c.credential);
    } else {
      ASSERT_FALSE(settings.ok());
      EXPECT_EQ(settings.error().messages(), std::vector<std::string>{kTokenMessage});
    }
  }
}

TEST(ApiClientSettings, RequestIdForm) {
  struct Case {
    std::string id;
    bool accepted;
  };
  const Case cases[] = {
      {std::string(128, 'a'), true},
      {std::string(129, 'a'), false},
      {"", false},
      {"a.b:c_d-e", true},
      {"AZaz09", true},
      {"a/b", false},
      {"a b", false},
      {"a+b", false},
      {"a=b", false},
      {"\xC3\xA9", false},
      {"a\n", false},
      {std::string(127, 'a') + "\xC3\xA9", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(escaped(c.id));
    auto settings = api_client_settings("tok", c.id, false);
    if (c.accepted) {
      ASSERT_TRUE(settings.ok()) << settings.error().joined();
      ASSERT_EQ(settings->default_headers.size(), 2u);
      EXPECT_EQ(settings->default_headers[1].name, "idempotency-key");
      EXPECT_EQ(settings->default_headers[1].value, c.id);
    } else {
      ASSERT_FALSE(settings.ok());
      EXPECT_EQ(settings.error().messages(), std::vector<std::string>{kRequestIdMessage});
    }
  }
}

TEST(ApiClientSettings, TokenIsCheckedBeforeTheRequestId) {
  auto settings = api_client_settings("tok\n", "bad id", false);
  ASSERT_FALSE(settings.ok());
  EXPECT_EQ(settings.error().joined(), kTokenMessage);
}

TEST(ApiClientSettings, HeadersInOrderWithLimitsAndUserAgent) {
  auto settings = api_client_settings(" tok ", "run-7", true);
  ASSERT_TRUE(settings.ok());
  const std::vector<HttpHeader>& headers = settings->default_headers;
  ASSERT_EQ(headers.size(), 3u);
  EXPECT_EQ(headers[0].name, "authorization");
  EXPECT_EQ(headers[0].value, "Bearer  tok ");
  EXPECT_TRUE(headers[0].sensitive);
  EXPECT_EQ(headers[1].name, "idempotency-key");
  EXPECT_EQ(headers[1].value, "run-7");
  EXPECT_FALSE(headers[1].sensitive);
  EXPECT_EQ(headers[2].name, "x-pellix-llm-authored");
  EXPECT_EQ(headers[2].value, "true");
  EXPECT_FALSE(headers[2].sensitive);
  EXPECT_EQ(settings->user_agent, "plx/0.1.0");
  EXPECT_EQ(settings->connect_timeout, std::chrono::seconds(10));
  EXPECT_EQ(settings->total_timeout, std::chrono::seconds(30));
  EXPECT_TRUE(settings->extra_ca_file.empty());

  auto marker_only = api_client_settings("tok", std::nullopt, true);
  ASSERT_TRUE(marker_only.ok());
  ASSERT_EQ(marker_only->default_headers.size(), 2u);
  EXPECT_EQ(marker_only->default_headers[1].name, "x-pellix-llm-authored");
}

TEST(DetectLlmAuthored, Table) {
  using Env = std::map<std::string, std::string>;
  struct Case {
    Env env;
    bool yes;
  };
  const Case cases[] = {
      {{}, false},
      {{{"PELLIX_LLM_AUTHORED", "TRUE"}}, true},
      {{{"PELLIX_LLM_AUTHORED", "Yes"}}, true},
      {{{"PELLIX_LLM_AUTHORED", "1"}}, true},
      {{{"PELLIX_LLM_AUTHORED", "0"}, {"CLAUDECODE", "1"}}, false},
      {{{"PELLIX_LLM_AUTHORED", "no"}, {"CLAUDECODE", "1"}}, false},
      {{{"PELLIX_LLM_AUTHORED", ""}, {"CLAUDECODE", "1"}}, false},
      {{{"PELLIX_LLM_AUTHORED", " true"}, {"CLAUDECODE", "1"}}, false},
      {{{"PELLIX_LLM_AUTHORED", "true "}}, false},
      // Not valid UTF-8: as if it were not set.
      {{{"PELLIX_LLM_AUTHORED", "\xFF"}, {"CLAUDECODE", "1"}}, true},
      {{{"PELLIX_LLM_AUTHORED", "\xFF"}}, false},
      {{{"CODEX_THREAD_ID", "0"}, {"CLAUDECODE", "1"}}, true},
      {{{"CODEX_THREAD_ID", "thread-9"}}, true},
      {{{"CURSOR_AGENT", "00"}}, true},
      {{{"CURSOR_AGENT", " "}}, true},
      {{{"CODEX_THREAD_ID", ""}, {"CLAUDECODE", "0"}, {"CURSOR_AGENT", ""}}, false},
      {{{"CODEX_THREAD_ID", "0"}, {"CLAUDECODE", ""}, {"CURSOR_AGENT", "0"}}, false},
      {{{"CLAUDECODE", "\xC3"}}, false},
      {{{"CLAUDECODE", "\xC3"}, {"CURSOR_AGENT", "1"}}, true},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [name, value] : c.env) trace += name + "=\"" + escaped(value) + "\" ";
    SCOPED_TRACE(trace);
    const platform::EnvLookup lookup = [&c](std::string_view name) -> std::optional<std::string> {
      const auto it = c.env.find(std::string(name));
      if (it == c.env.end()) return std::nullopt;
      return it->second;
    };
    EXPECT_EQ(detect_llm_authored(lookup), c.yes);
  }
}

class BuildApiClient : public ::testing::Test {
 protected:
  // Without the agent markers and proxy variables of the caller's environment.
  plx::test::EnvironmentGuard env_{{"PELLIX_LLM_AUTHORED", "CODEX_THREAD_ID", "CLAUDECODE", "CURSOR_AGENT",
                                   "HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY",
                                   "all_proxy"}};
};

TEST_F(BuildApiClient, HandsTheSettingsToTheTransportAndKeepsTheBase) {
  env_.set("CLAUDECODE", "1");
  std::optional<HttpClientSettings> seen;
  const TransportFactory capture = [&seen](HttpClientSettings settings)
      -> Result<std::shared_ptr<platform::HttpTransport>> {
    seen = settings;
    return std::shared_ptr<platform::HttpTransport>();
  };
  auto client = build_api_client("https://pellix.example/api/v1", "tok", "rid", capture);
  ASSERT_TRUE(client.ok()) << client.error().joined();
  EXPECT_EQ(client->base_url, "https://pellix.example/api/v1");
  ASSERT_TRUE(seen);
  ASSERT_EQ(seen->default_headers.size(), 3u);
  EXPECT_EQ(seen->default_headers[2].name, "x-pellix-llm-authored");

  // A bad credential fails before any client is made.
  seen.reset();
  auto refused = build_api_client("https://pellix.example/api/v1", "tok\r\n", "rid", capture);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().joined(), kTokenMessage);
  EXPECT_FALSE(seen);

  const TransportFactory broken = [](HttpClientSettings) -> Result<std::shared_ptr<platform::HttpTransport>> {
    return Failure({"builder error", "no handle"}, nullptr);
  };
  auto failed = build_api_client("https://pellix.example/api/v1", "tok", std::nullopt, broken);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(failed.error().joined(), "builder error: no handle");
}

TEST_F(BuildApiClient, DefaultHeadersReachTheWire) {
  env_.set("PELLIX_LLM_AUTHORED", "yes");
  plx::test::FakeHttpServer server(plx::test::answer_with("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"));
  auto client = build_api_client(server.url("/api/v1"), "pxot_T0k", "req-1");
  ASSERT_TRUE(client.ok()) << client.error().joined();
  auto response = client->http->send({"GET", client->base_url + "/membership",
                                      {{"accept", "application/json"}, {"api-version", "1.0.0"}}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "GET /api/v1/membership HTTP/1.1\r\n"
            "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n"
            "User-Agent: plx/0.1.0\r\n"
            "authorization: Bearer pxot_T0k\r\n"
            "idempotency-key: req-1\r\n"
            "x-pellix-llm-authored: true\r\n"
            "accept: application/json\r\n"
            "api-version: 1.0.0\r\n\r\n");
}

}  // namespace
}  // namespace plx::service
