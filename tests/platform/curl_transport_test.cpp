#include "platform/curl_transport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/download.h"
#include "platform/fake_http_server.h"
#include "support/environment.h"
#include "support/scratch_dir.h"

namespace plx::platform {
namespace {

using namespace std::chrono_literals;
using plx::test::FakeConnection;
using plx::test::FakeHttpServer;
using plx::test::TestCertificate;
using plx::test::answer_with;

constexpr const char* kToken = "Bearer tok-SECRET-123";

HttpClientSettings api_settings() {
  HttpClientSettings settings;
  settings.default_headers = {{"authorization", kToken, true},
                              {"idempotency-key", "run-1", false},
                              {"x-pellix-llm-authored", "true", false}};
  settings.user_agent = "plx/0.1.0";
  return settings;
}

std::shared_ptr<HttpTransport> transport(HttpClientSettings settings = api_settings()) {
  auto made = make_curl_transport(std::move(settings));
  EXPECT_TRUE(made.ok()) << (made.ok() ? "" : made.error().joined());
  return made.ok() ? made.value() : nullptr;
}

std::string host_line(const FakeHttpServer& server) {
  return "Host: 127.0.0.1:" + std::to_string(server.port()) + "\r\n";
}

// The head every request of api_settings() starts with, after its request line.
std::string common_head(const FakeHttpServer& server) {
  return host_line(server) +
         "User-Agent: plx/0.1.0\r\n"
         "authorization: Bearer tok-SECRET-123\r\n"
         "idempotency-key: run-1\r\n"
         "x-pellix-llm-authored: true\r\n";
}

uint16_t closed_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(fd);
  return ntohs(address.sin_port);
}

void expect_no_secret(const Failure& failure) {
  for (const std::string& message : failure.messages()) EXPECT_EQ(message.find("SECRET"), std::string::npos) << message;
}

class CurlTransportTest : public ::testing::Test {
 protected:
  // Without the proxy and trust store variables of the caller's environment.
  plx::test::EnvironmentGuard env_{{"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY",
                                   "all_proxy", "NO_PROXY", "no_proxy", "REQUEST_METHOD", "SSL_CERT_DIR",
                                   "SSL_CERT_FILE"}};
};

// Puts `cert_file` into `dir` under its subject hash ("xxxxxxxx.0"), as
// OpenSSL's rehash does.
void add_hashed(const plx::test::ScratchDir& dir, const std::string& cert_file) {
  std::FILE* in = std::fopen(cert_file.c_str(), "rb");
  ASSERT_NE(in, nullptr);
  X509* cert = PEM_read_X509(in, nullptr, nullptr, nullptr);
  std::fclose(in);
  ASSERT_NE(cert, nullptr);
  char name[16];
  std::snprintf(name, sizeof name, "%08lx.0", X509_subject_name_hash(cert));
  X509_free(cert);
  std::filesystem::copy_file(cert_file, dir.file(name));
}

TEST_F(CurlTransportTest, GetGoesOnTheWireExactlyAsFormed) {
  FakeHttpServer server(answer_with(
      "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nX-Trace:  a b \r\nContent-Length: 2\r\n\r\n{}"));
  auto http = transport();
  HttpRequest request{"GET", server.url("/api/v1/repos/o/../r/./a%2Fb/issues?q=a+b%26c&state=open"),
                      {{"accept", "application/json"}, {"api-version", "1.0.0"}, {"x-empty", ""}}, std::nullopt};
  auto response = http->send(request);
  ASSERT_TRUE(response.ok()) << response.error().joined();

  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "GET /api/v1/repos/o/../r/./a%2Fb/issues?q=a+b%26c&state=open HTTP/1.1\r\n" + common_head(server) +
                "accept: application/json\r\n"
                "api-version: 1.0.0\r\n"
                "x-empty:\r\n"
                "\r\n");
  EXPECT_EQ(response->status, 200);
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(response->headers,
            (Headers{{"Content-Type", "application/json"}, {"X-Trace", "a b"}, {"Content-Length", "2"}}));
  EXPECT_EQ(response->body, "{}");
}

TEST_F(CurlTransportTest, BodiesAndMethods) {
  const std::string big(1'572'864, 'x');  // past the size at which libcurl would ask for 100-continue
  struct Case {
    std::string method;
    std::optional<std::string> body;
    std::vector<HttpHeader> headers;
    std::string expected_tail;  // after the common head
  };
  const std::vector<Case> cases = {
      {"POST", "{\"title\":\"t\"}", {{"content-type", "application/json"}},
       "content-type: application/json\r\nContent-Length: 13\r\n\r\n{\"title\":\"t\"}"},
      {"POST", std::nullopt, {}, "Content-Length: 0\r\n\r\n"},
      {"POST", big, {{"content-type", "application/octet-stream"}},
       "content-type: application/octet-stream\r\nContent-Length: 1572864\r\n\r\n" + big},
      {"POST", std::string("a\0b", 3), {}, "Content-Length: 3\r\n\r\n" + std::string("a\0b", 3)},
      {"PATCH", "{}", {{"content-type", "application/json"}},
       "content-type: application/json\r\nContent-Length: 2\r\n\r\n{}"},
  };
  FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  auto http = transport();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method + " with " + std::to_string(c.body ? c.body->size() : 0) + " bytes");
    const size_t before = server.requests().size();
    auto response = http->send({c.method, server.url("/api/v1/x"), c.headers, c.body});
    ASSERT_TRUE(response.ok()) << response.error().joined();
    ASSERT_EQ(server.requests().size(), before + 1);
    const std::string wire = server.requests().back();
    EXPECT_TRUE(wire == c.method + " /api/v1/x HTTP/1.1\r\n" + common_head(server) + c.expected_tail)
        << wire.substr(0, 400);
  }
  // All of them went over the one kept connection.
  EXPECT_EQ(server.connections(), 1);
}

TEST_F(CurlTransportTest, RequestHeaderReplacesTheDefaultOfTheSameName) {
  FakeHttpServer server(answer_with("HTTP/1.1 204 No Content\r\n\r\n"));
  auto http = transport();
  ASSERT_TRUE(http->send({"GET", server.url("/"), {{"Idempotency-Key", "other"}}, std::nullopt}).ok());
  EXPECT_EQ(server.requests().at(0),
            "GET / HTTP/1.1\r\n" + host_line(server) +
                "User-Agent: plx/0.1.0\r\n"
                "authorization: Bearer tok-SECRET-123\r\n"
                "x-pellix-llm-authored: true\r\n"
                "Idempotency-Key: other\r\n\r\n");
}

TEST_F(CurlTransportTest, InterimResponseAndChunkedBody) {
  FakeHttpServer server(answer_with(
      "HTTP/1.1 100 Continue\r\nX-Interim: yes\r\n\r\n"
      "HTTP/1.1 202 Accepted\r\nTransfer-Encoding: chunked\r\nX-Folded: one\r\n  two\r\n\r\n"
      "5\r\nhello\r\n3\r\n, x\r\n0\r\nX-Trailer: t\r\n\r\n"));
  auto http = transport();
  auto response = http->send({"GET", server.url("/diff"), {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->status, 202);
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(response->headers, (Headers{{"Transfer-Encoding", "chunked"}, {"X-Folded", "one two"}}));
  EXPECT_EQ(response->body, "hello, x");
}

TEST_F(CurlTransportTest, RedirectIsHandedBackNotFollowed) {
  FakeHttpServer server(answer_with(
      "HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 5\r\n\r\nmoved"));
  auto http = transport();
  auto response = http->send({"GET", server.url("/api/v1/repos"), {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->status, 302);
  EXPECT_EQ(response->headers.at(0), (std::pair<std::string, std::string>{"Location", "/elsewhere"}));
  EXPECT_EQ(response->body, "moved");
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlTransportTest, RefusedConnectionIsASendFailure) {
  auto http = transport();
  const std::string url = "http://127.0.0.1:" + std::to_string(closed_port()) + "/api/v1/repos";
  auto response = http->send({"GET", url, {}, std::nullopt});
  ASSERT_FALSE(response.ok());
  const Failure& failure = response.error();
  EXPECT_EQ(failure.outermost(), "error sending request for url (" + url + ")");
  ASSERT_EQ(failure.messages().size(), 2u);
  EXPECT_FALSE(failure.messages()[1].empty());
  EXPECT_EQ(failure.detail<HttpBodyFailure>(), nullptr);
  expect_no_secret(failure);
}

TEST_F(CurlTransportTest, ALongUrlIsCutInFailures) {
  // A path or query is as long as the value it was made of: the failure shows
  // its first 4 KiB and its whole length, however the request failed.
  const std::string path = "/api/v1/runs/" + std::string(100000, 'x');
  FakeHttpServer server([](FakeConnection& c) {
    c.read_request();
    c.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n{\"err");
  });
  const std::string refused_url = "http://127.0.0.1:" + std::to_string(closed_port()) + path;
  const std::string cut_url = server.url(path);
  const struct {
    std::string url;
    std::string message;
  } cases[] = {
      {refused_url, "error sending request for url (" + refused_url.substr(0, 4096) + "... [" +
                        std::to_string(refused_url.size()) + " bytes in all])"},
      {cut_url, "error reading response body from url (" + cut_url.substr(0, 4096) + "... [" +
                    std::to_string(cut_url.size()) + " bytes in all])"},
  };
  auto http = transport();
  for (const auto& c : cases) {
    auto response = http->send({"GET", c.url, {}, std::nullopt});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().outermost(), c.message);
  }
}

TEST_F(CurlTransportTest, TotalTimeLimitBeforeAndAfterTheHead) {
  auto settings = api_settings();
  settings.total_timeout = 300ms;
  auto http = transport(settings);

  {  // Nothing comes back: the head never completes.
    FakeHttpServer server([](FakeConnection& c) {
      c.read_request();
      c.wait_for_close(5000);
    });
    auto response = http->send({"GET", server.url("/stall"), {}, std::nullopt});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().outermost(), "error sending request for url (" + server.url("/stall") + ")");
    EXPECT_EQ(response.error().detail<HttpBodyFailure>(), nullptr);
    expect_no_secret(response.error());
  }
  {  // The head arrives, the body stops half-way.
    FakeHttpServer server([](FakeConnection& c) {
      c.read_request();
      c.write("HTTP/1.1 404 Not Found\r\nContent-Length: 10\r\n\r\n{\"err");
      c.wait_for_close(5000);
    });
    auto response = http->send({"GET", server.url("/half"), {}, std::nullopt});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().outermost(), "error reading response body from url (" + server.url("/half") + ")");
    const auto* head = response.error().detail<HttpBodyFailure>();
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(head->status, 404);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(head->headers, (Headers{{"Content-Length", "10"}}));
  }
}

TEST_F(CurlTransportTest, ConnectLimitCoversTheTlsHandshake) {
  // The peer accepts the connection but never answers the TLS hello. The
  // connect limit ends the attempt long before the total limit would.
  FakeHttpServer server([](FakeConnection& c) { c.wait_for_close(30000); });
  auto settings = api_settings();
  settings.connect_timeout = 200ms;
  settings.total_timeout = 20s;
  const std::string url = "https://127.0.0.1:" + std::to_string(server.port()) + "/api/v1/repos";
  const auto start = std::chrono::steady_clock::now();
  auto response = transport(settings)->send({"GET", url, {}, std::nullopt});
  ASSERT_FALSE(response.ok());
  EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
  EXPECT_EQ(response.error().outermost(), "error sending request for url (" + url + ")");
  EXPECT_EQ(response.error().detail<HttpBodyFailure>(), nullptr);
}

TEST_F(CurlTransportTest, BodyLeftUnreadWhenTheCallerDoesNotWantIt) {
  // The body never completes: only a transfer that stops after the head succeeds.
  const auto script = [](FakeConnection& c) {
    c.read_request();
    c.write("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 500 Internal Server Error\r\nContent-Length: 50\r\n\r\n{\"e");
    c.wait_for_close(5000);
  };
  auto settings = api_settings();
  settings.total_timeout = 300ms;
  auto http = transport(settings);
  const auto documented = [](uint16_t status) { return status == 200 || status == 404; };

  FakeHttpServer server(script);
  auto response = http->send({"GET", server.url("/x"), {}, std::nullopt, documented});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->status, 500);
  using Headers = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(response->headers, (Headers{{"Content-Length", "50"}}));
  EXPECT_EQ(response->body, "");

  FakeHttpServer read_anyway(script);
  auto failed = http->send({"GET", read_anyway.url("/x"), {}, std::nullopt, [](uint16_t) { return true; }});
  ASSERT_FALSE(failed.ok());
  ASSERT_NE(failed.error().detail<HttpBodyFailure>(), nullptr);
  EXPECT_EQ(failed.error().detail<HttpBodyFailure>()->status, 500);
}

TEST_F(CurlTransportTest, ConnectionClosedMidBodyKeepsTheHead) {
  FakeHttpServer server([](FakeConnection& c) {
    c.read_request();
    c.write("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{}");
  });
  auto response = transport()->send({"GET", server.url("/short"), {}, std::nullopt});
  ASSERT_FALSE(response.ok());
  const auto* head = response.error().detail<HttpBodyFailure>();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->status, 200);
}

TEST_F(CurlTransportTest, MalformedRequestsAreRefusedBeforeSending) {
  FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  auto http = transport();
  const std::vector<HttpRequest> requests = {
      {"GET", server.url("/"), {{"x-bad", "v\r\nInjected: SECRET"}}, std::nullopt},
      {"GET", server.url("/"), {{"x-bad", "SECRET\n"}}, std::nullopt},
      {"GET", server.url("/"), {{"x-bad", std::string("SECRET\0x", 8)}}, std::nullopt},
      {"GET", server.url("/"), {{"bad name", "v"}}, std::nullopt},
      {"GET", server.url("/"), {{"", "v"}}, std::nullopt},
      {"GET /x HTTP/1.1\r\n", server.url("/"), {}, std::nullopt},
      {"GET", "ftp://127.0.0.1:" + std::to_string(server.port()) + "/", {}, std::nullopt},
      {"GET", "not a url", {}, std::nullopt},
  };
  for (const HttpRequest& request : requests) {
    SCOPED_TRACE(request.method + " " + request.url);
    auto response = http->send(request);
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().outermost(), "builder error");
    expect_no_secret(response.error());
  }
  EXPECT_EQ(server.connections(), 0);

  auto settings = api_settings();
  settings.default_headers[0].value = "Bearer SECRET\r\n";
  auto made = make_curl_transport(settings);
  ASSERT_FALSE(made.ok());
  EXPECT_EQ(made.error().outermost(), "builder error");
  expect_no_secret(made.error());
}

TEST_F(CurlTransportTest, HttpsTrustsOnlyWhatItIsTold) {
  const TestCertificate certificate;
  FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"), &certificate);

  // The throwaway certificate is in no trust store: the peer is refused.
  auto refused = transport()->send({"GET", server.url("/api/v1/membership"), {}, std::nullopt});
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().outermost(), "error sending request for url (" + server.url("/api/v1/membership") + ")");
  EXPECT_TRUE(server.requests().empty());

  auto settings = api_settings();
  settings.extra_ca_file = certificate.cert_file();
  auto response = transport(settings)->send({"GET", server.url("/api/v1/membership"), {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->body, "{}");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0], "GET /api/v1/membership HTTP/1.1\r\n" + common_head(server) + "\r\n");
}

TEST_F(CurlTransportTest, PeerThatResetsDuringAnUploadIsASendFailure) {
  const TestCertificate certificate;
  FakeHttpServer server([](FakeConnection& c) { c.reset(); }, &certificate);
  auto settings = api_settings();
  settings.extra_ca_file = certificate.cert_file();
  auto response = transport(settings)->send(
      {"POST", server.url("/api/v1/repos/o/r/images?filename=a.png"), {}, std::string(8 << 20, 'x')});
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().detail<HttpBodyFailure>(), nullptr);
}

TEST_F(CurlTransportTest, ProxyFromUpperCaseVariable) {
  FakeHttpServer proxy(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  env_.set("HTTP_PROXY", "http://127.0.0.1:" + std::to_string(proxy.port()));
  auto response = transport()->send({"GET", "http://plx-test.invalid/api/v1/x", {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  ASSERT_EQ(proxy.requests().size(), 1u);
  EXPECT_EQ(proxy.requests()[0],
            "GET http://plx-test.invalid/api/v1/x HTTP/1.1\r\n"
            "Host: plx-test.invalid\r\n"
            "User-Agent: plx/0.1.0\r\n"
            "authorization: Bearer tok-SECRET-123\r\n"
            "idempotency-key: run-1\r\n"
            "x-pellix-llm-authored: true\r\n\r\n");
}

TEST_F(CurlTransportTest, LoopbackGoesDirectWhateverTheProxySettings) {
  FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  env_.set("HTTP_PROXY", "http://127.0.0.1:" + std::to_string(closed_port()));
  env_.set("ALL_PROXY", "http://127.0.0.1:" + std::to_string(closed_port()));
  auto response = transport()->send({"GET", server.url("/x"), {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(CurlTransportTest, TunnelThroughProxyCarriesNoRequestHeaders) {
  FakeHttpServer proxy([](FakeConnection& c) {
    c.read_request();
    c.write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\n\r\n");
  });
  env_.set("HTTPS_PROXY", "127.0.0.1:" + std::to_string(proxy.port()));
  auto response = transport()->send({"GET", "https://plx-test.invalid/api/v1/x", {}, std::nullopt});
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().detail<HttpBodyFailure>(), nullptr);
  ASSERT_EQ(proxy.requests().size(), 1u);
  const std::string connect = proxy.requests()[0];
  EXPECT_TRUE(connect.starts_with("CONNECT plx-test.invalid:443 HTTP/1.1\r\n")) << connect;
  EXPECT_EQ(connect.find("authorization"), std::string::npos) << connect;
  EXPECT_EQ(connect.find("SECRET"), std::string::npos) << connect;
}

TEST_F(CurlTransportTest, MalformedAnswerIsAFailureToReceiveNotOfTheRequest) {
  for (const char* answer : {"HTTP/3.0 200 OK\r\nContent-Length: 0\r\n\r\n", "HTTP/1.1 2000 OK\r\n\r\n",
                             "HTTP/1.1 abc OK\r\n\r\n", "not http at all\r\n\r\n"}) {
    SCOPED_TRACE(answer);
    FakeHttpServer server([answer](FakeConnection& c) {
      c.read_request();
      c.write(answer);
    });
    auto response = transport()->send({"GET", server.url("/api/v1/repos"), {}, std::nullopt});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().outermost(), "error sending request for url (" + server.url("/api/v1/repos") + ")");
    EXPECT_EQ(response.error().messages().size(), 2u);
  }
}

TEST_F(CurlTransportTest, BodyLargerThanTheLimitIsRefusedAsSoonAsItIsKnown) {
  const std::string reason = "the response body is larger than the limit of 64 MiB (67108864 bytes)";
  const auto refused = [&](const Result<HttpResponse>& response, uint16_t status) {
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().messages().at(1), reason);
    ASSERT_NE(response.error().detail<HttpBodyFailure>(), nullptr);
    EXPECT_EQ(response.error().detail<HttpBodyFailure>()->status, status);
  };
  auto settings = api_settings();
  settings.total_timeout = 60s;
  auto http = transport(settings);

  {  // Announced: refused on the head alone, long before the body would end.
    FakeHttpServer server([](FakeConnection& c) {
      c.read_request();
      c.write("HTTP/1.1 200 OK\r\nContent-Length: 67108865\r\n\r\n{\"a\":");
      c.wait_for_close(30000);
    });
    const auto start = std::chrono::steady_clock::now();
    auto response = http->send({"GET", server.url("/big"), {}, std::nullopt});
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    refused(response, 200);
  }
  {  // An announced length that does not fit in 64 bits.
    FakeHttpServer server(answer_with("HTTP/1.1 404 Not Found\r\nContent-Length: 99999999999999999999999\r\n\r\n"));
    refused(http->send({"GET", server.url("/huge"), {}, std::nullopt}), 404);
  }
  {  // Not announced: an endless chunked body is cut once the limit is crossed.
    FakeHttpServer server([](FakeConnection& c) {
      c.read_request();
      c.write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
      const std::string chunk = "10000\r\n" + std::string(0x10000, '0') + "\r\n";
      for (int i = 0; i < 1280; ++i) c.write(chunk);  // 80 MiB at most, unless the client goes away
    });
    refused(http->send({"GET", server.url("/endless"), {}, std::nullopt}), 200);
  }
  {  // A body of exactly the limit is read whole; the limit only counts for a body that is read.
    const std::string body(kMaxResponseBody, '0');
    FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 67108864\r\n\r\n" + body));
    auto response = http->send({"GET", server.url("/full"), {}, std::nullopt});
    ASSERT_TRUE(response.ok()) << response.error().joined();
    EXPECT_EQ(response->body.size(), kMaxResponseBody);
  }
  {
    FakeHttpServer server([](FakeConnection& c) {
      c.read_request();
      c.write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 67108865\r\n\r\n");
    });
    auto response =
        http->send({"GET", server.url("/unread"), {}, std::nullopt, [](uint16_t status) { return status == 200; }});
    ASSERT_TRUE(response.ok()) << response.error().joined();
    EXPECT_EQ(response->status, 500);
  }
}

TEST_F(CurlTransportTest, ExceptionInACallbackComesOutOfSendNotThroughLibcurl) {
  FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"));
  auto http = transport();
  const auto throwing = [](uint16_t) -> bool { throw std::runtime_error("judged badly"); };
  EXPECT_THROW(http->send({"GET", server.url("/x"), {}, std::nullopt, throwing}), std::runtime_error);
  // The transport is still usable afterwards.
  auto response = http->send({"GET", server.url("/x"), {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->body, "{}");
}

TEST_F(CurlTransportTest, ProxyCredentialsGoToTheProxyAndNowhereElse) {
  FakeHttpServer proxy(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  env_.set("HTTP_PROXY", "http://us%65r:p%40ss%3Aword@127.0.0.1:" + std::to_string(proxy.port()));
  auto response = transport()->send({"GET", "http://plx-test.invalid/api/v1/x", {}, std::nullopt});
  ASSERT_TRUE(response.ok()) << response.error().joined();
  ASSERT_EQ(proxy.requests().size(), 1u);
  // base64("user:p@ss:word")
  EXPECT_NE(proxy.requests()[0].find("\r\nProxy-Authorization: Basic dXNlcjpwQHNzOndvcmQ=\r\n"), std::string::npos)
      << proxy.requests()[0];
}

TEST_F(CurlTransportTest, UnusableProxySettingFailsTheRequestInsteadOfGoingDirect) {
  FakeHttpServer proxy(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n"));
  const std::string port = std::to_string(proxy.port());
  for (const char* variable : {"HTTPS_PROXY", "ALL_PROXY", "https_proxy"}) {
    for (const char* bad : {"%0a", "%0d", "%00", "%1b"}) {
      SCOPED_TRACE(std::string(variable) + " with " + bad);
      plx::test::EnvironmentGuard local;
      local.set(variable, "http://u:SECRET" + std::string(bad) + "@127.0.0.1:" + port);
      auto response = transport()->send({"GET", "https://plx-test.invalid/api/v1/x", {}, std::nullopt});
      ASSERT_FALSE(response.ok());
      EXPECT_EQ(response.error().messages(),
                (std::vector<std::string>{
                    "the proxy in " + std::string(variable) + " cannot be used (http://127.0.0.1:" + port + ")",
                    "the proxy user name or password contains a control character"}));
      expect_no_secret(response.error());
    }
  }
  EXPECT_EQ(proxy.connections(), 0);
}

TEST_F(CurlTransportTest, LibcurlProxyFailuresNeverShowThePassword) {
  // A proxy that cannot be reached, and one that refuses the tunnel.
  FakeHttpServer refusing([](FakeConnection& c) {
    c.read_request();
    c.write("HTTP/1.1 407 Proxy Authentication Required\r\nContent-Length: 0\r\n\r\n");
  });
  for (const std::string& proxy : {"http://u:SECRET@127.0.0.1:" + std::to_string(closed_port()),
                                   "socks5h://u:SECRET@127.0.0.1:" + std::to_string(closed_port()),
                                   "http://u:SECRET@127.0.0.1:" + std::to_string(refusing.port())}) {
    SCOPED_TRACE(proxy);
    env_.set("HTTPS_PROXY", proxy);
    auto response = transport()->send({"GET", "https://plx-test.invalid/api/v1/x", {}, std::nullopt});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error().outermost(), "error sending request for url (https://plx-test.invalid/api/v1/x)");
    expect_no_secret(response.error());
  }
}

class TrustStoreTest : public CurlTransportTest {
 protected:
  static EnvLookup lookup(std::map<std::string, std::string> env) {
    return [env = std::move(env)](std::string_view name) -> std::optional<std::string> {
      const auto it = env.find(std::string(name));
      if (it == env.end()) return std::nullopt;
      return it->second;
    };
  }

  TestCertificate certificate_;
  TestCertificate other_;
  plx::test::ScratchDir trusted_{"plx-trusted"};  // the test certificate, hashed
  plx::test::ScratchDir wrong_{"plx-wrong"};      // another certificate, hashed
  plx::test::ScratchDir unhashed_{"plx-unhashed"};  // certificates, but no hashed names
  plx::test::ScratchDir links_{"plx-links"};
  std::string system_bundle_;  // a link to the system's default bundle
  std::string certificate_link_;  // a link to the test certificate
  std::string fifo_;              // a named pipe: opening it to read would wait for a writer
  void SetUp() override {
    fifo_ = links_.file("fifo");
    ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    add_hashed(trusted_, certificate_.cert_file());
    add_hashed(wrong_, other_.cert_file());
    std::filesystem::copy_file(certificate_.cert_file(), unhashed_.file("cert.pem"));
    unhashed_.write("0123abcd.r0", "a revocation list name");
    system_bundle_ = links_.file("system.pem");
    std::filesystem::create_symlink(X509_get_default_cert_file(), system_bundle_);
    certificate_link_ = links_.file("company.pem");
    std::filesystem::create_symlink(certificate_.cert_file(), certificate_link_);
  }
};

TEST_F(TrustStoreTest, HashedDirectoryFirstBundleOnlyWhenThereIsNone) {
  const std::string missing = unhashed_.file("missing");
  struct Case {
    std::map<std::string, std::string> env;
    TrustStore expected;
  };
  const std::vector<Case> cases = {
      {{{"SSL_CERT_DIR", trusted_.path()}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", missing + ":" + trusted_.path()}}, {"", missing + ":" + trusted_.path()}},
      {{{"SSL_CERT_DIR", unhashed_.path()}}, {"", ""}},
      {{{"SSL_CERT_DIR", missing}}, {"", ""}},
      {{{"SSL_CERT_DIR", ""}}, {"", ""}},
      {{{"SSL_CERT_DIR", unhashed_.path()}, {"SSL_CERT_FILE", "/some/bundle.pem"}}, {"/some/bundle.pem", ""}},
      {{{"SSL_CERT_DIR", unhashed_.path()}, {"SSL_CERT_FILE", ""}}, {"", ""}},
      {{{"SSL_CERT_DIR", unhashed_.path()}, {"SSL_CERT_FILE", system_bundle_}}, {system_bundle_, ""}},
      // Beside hashed directories: any file but the system's own bundle.
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", certificate_link_}}, {certificate_link_, trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", certificate_.cert_file()}},
       {certificate_.cert_file(), trusted_.path()}},
      // A name that leads to no file adds nothing beside them.
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", "/some/bundle.pem"}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", ""}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", X509_get_default_cert_file()}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", system_bundle_}}, {"", trusted_.path()}},
      // Only a regular file is a bundle: a FIFO, a directory or a device adds nothing.
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", fifo_}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", unhashed_.path()}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path()}, {"SSL_CERT_FILE", "/dev/null"}}, {"", trusted_.path()}},
      // ... and where it would be the one bundle, nothing is trusted.
      {{{"SSL_CERT_DIR", unhashed_.path()}, {"SSL_CERT_FILE", fifo_}}, {"", "", true}},
      {{{"SSL_CERT_DIR", unhashed_.path()}, {"SSL_CERT_FILE", trusted_.path()}}, {"", "", true}},
      // A directory entry that is not a directory is left out.
      {{{"SSL_CERT_DIR", fifo_ + ":" + trusted_.path()}}, {"", trusted_.path()}},
      {{{"SSL_CERT_DIR", trusted_.path() + ":" + certificate_.cert_file() + ":" + missing}},
       {"", trusted_.path() + ":" + missing}},
      {{{"SSL_CERT_DIR", fifo_}}, {"", ""}},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& [name, value] : c.env) trace += name + "=" + value + " ";
    SCOPED_TRACE(trace);
    const TrustStore chosen = choose_trust_store(lookup(c.env));
    EXPECT_EQ(chosen.ca_file, c.expected.ca_file);
    EXPECT_EQ(chosen.ca_path, c.expected.ca_path);
    EXPECT_EQ(chosen.none, c.expected.none);
  }
}

// The API transport and the update download verify peers alike.
TEST_F(TrustStoreTest, PeersAreVerifiedAgainstTheChosenStore) {
  FakeHttpServer server(answer_with("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}"), &certificate_);
  const std::string url = server.url("/api/v1/membership");
  const std::string missing = links_.file("missing.pem");
  const std::string untrusted = "SSL certificate problem: self-signed certificate";
  struct Case {
    std::optional<std::string> dir, file;
    std::string cause;  // empty: verified
  };
  const std::vector<Case> cases = {
      {trusted_.path(), std::nullopt, ""},
      {wrong_.path(), std::nullopt, untrusted},
      {unhashed_.path(), std::nullopt, untrusted},  // the library's bundle, which lacks the certificate
      {unhashed_.path(), certificate_.cert_file(), ""},
      // A private authority named beside hashed directories that lack it.
      {wrong_.path(), certificate_.cert_file(), ""},
      {wrong_.path(), certificate_link_, ""},
      {wrong_.path(), system_bundle_, untrusted},
      {wrong_.path(), other_.cert_file(), untrusted},
      {wrong_.path(), missing, untrusted},
      {unhashed_.path(), missing, "error setting certificate file: " + missing},
      // Neither waits on a FIFO nor fails on a directory named as the bundle.
      {wrong_.path(), fifo_, untrusted},
      {trusted_.path(), fifo_, ""},
      {trusted_.path(), unhashed_.path(), ""},
      {fifo_ + ":" + trusted_.path(), std::nullopt, ""},
      {unhashed_.path(), fifo_, untrusted},  // the one bundle, unusable: nothing trusted
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dir.value_or("-") + " " + c.file.value_or("-"));
    env_.set("SSL_CERT_DIR", c.dir);
    env_.set("SSL_CERT_FILE", c.file);
    auto response = transport()->send({"GET", url, {}, std::nullopt});
    auto made = Downloader::make({});
    ASSERT_TRUE(made.ok()) << made.error().joined();
    auto download = made->get(url, 100, 5s);
    if (c.cause.empty()) {
      ASSERT_TRUE(response.ok()) << response.error().joined();
      EXPECT_EQ(response->body, "{}");
      ASSERT_TRUE(download.ok()) << download.error().joined();
      EXPECT_EQ(download->body, "{}");
    } else {
      ASSERT_FALSE(response.ok());
      EXPECT_EQ(response.error().messages(),
                (std::vector<std::string>{"error sending request for url (" + url + ")", c.cause}));
      ASSERT_FALSE(download.ok());
      EXPECT_EQ(download.error().messages(),
                (std::vector<std::string>{"error sending request for url (" + url + ")", c.cause}));
    }
  }
}

}  // namespace
}  // namespace plx::platform
