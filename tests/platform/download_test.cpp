/*
 * Tests the Downloader against a scripted FakeHttpServer on 127.0.0.1. Each test gives the server
 * a script that writes raw response bytes, builds a client with make, and calls get with a URL, a
 * byte limit and a time limit. It then checks the response or the error text. The server records
 * each request it reads, so a test can compare the exact bytes the client sent.
 */
#include "platform/download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/fake_http_server.h"
#include "support/environment.h"

namespace plx::platform {
namespace {

using namespace std::chrono_literals;
using test::FakeConnection;
using test::FakeHttpServer;

// No proxy variable may send loopback requests elsewhere.
class DownloadTest : public ::testing::Test {
 protected:
  test::EnvironmentGuard env_{{"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "ALL_PROXY", "all_proxy"}};
};

// Throws the joined error text when Downloader::make rejects the settings, so a test stops at
// once. The TLS tests pass the throwaway certificate's file as extra_ca.
Downloader make(bool https_only, std::string extra_ca = {}) {
  DownloadSettings settings;
  settings.https_only = https_only;
  settings.extra_ca_file = std::move(extra_ca);
  auto made = Downloader::make(std::move(settings));
  if (!made) throw std::runtime_error(made.error().joined());
  return std::move(*made);
}

std::string ok(std::string_view body) {
  // Content-Length always matches the body; for example, ok("done") gives "Content-Length: 4".
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + std::string(body);
}

// Answers "/rN" with a redirect to "/r(N+1)" and "/r4" with "done".
FakeHttpServer::Script redirect_chain() {
  return [](FakeConnection& connection) {
    for (;;) {
      const std::string request = connection.read_request(2000);
      // An empty request means the client closed the connection or sent nothing for 2 s. Returning
      // lets the server accept the next connection.
      if (request.empty()) return;
      // Index 6 is the character after "GET /r". For "GET /r2 ..." it is '2', and the answer
      // redirects to /r3.
      const char step = request[6];  // "GET /rN"
      if (step == '4') connection.write(ok("done"));
      else connection.write(std::string("HTTP/1.1 302 Found\r\nLocation: /r") + static_cast<char>(step + 1) +
                            "\r\nContent-Length: 0\r\n\r\n");
    }
  };
}

TEST_F(DownloadTest, SendsABareGet) {
  FakeHttpServer server(test::answer_with(ok("body")));
  Downloader client = make(false);
  auto response = client.get(server.url("/latest.json"), 100, 5s);
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->status, 200);
  EXPECT_EQ(response->body, "body");
  ASSERT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(server.requests()[0],
            "GET /latest.json HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.port()) + "\r\nAccept: */*\r\n\r\n");
}

TEST_F(DownloadTest, FollowsAtMostThreeRedirects) {
  FakeHttpServer server(redirect_chain());
  Downloader client = make(false);
  // From /r1 the client follows three redirects (r2, r3, r4) and ends with "done".
  auto three = client.get(server.url("/r1"), 100, 5s);
  ASSERT_TRUE(three.ok()) << three.error().joined();
  EXPECT_EQ(three->body, "done");
  EXPECT_EQ(three->url, server.url("/r4"));

  // Starting at /r0 needs a fourth redirect. The error names /r3, the URL whose redirect was not
  // followed.
  auto four = client.get(server.url("/r0"), 100, 5s);
  ASSERT_FALSE(four.ok());
  EXPECT_EQ(four.error().outermost(), "error following redirect for url (" + server.url("/r3") + ")");
}

TEST_F(DownloadTest, AFailureCutsTheUrlTheServerRedirectedTo) {
  // The update source chooses where it redirects: the failure shows the
  // first 4 KiB of that URL and its whole length.
  const std::string target = "/" + std::string(100000, 'x');
  // After the redirect, the body announces 10 bytes but only 3 arrive before the script returns
  // and the server closes the connection. Reading the body therefore fails, and the error names
  // the long target URL.
  FakeHttpServer server([&target](FakeConnection& connection) {
    connection.read_request();
    connection.write("HTTP/1.1 302 Found\r\nLocation: " + target + "\r\nContent-Length: 0\r\n\r\n");
    connection.read_request();
    connection.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
  });
  Downloader client = make(false);
  auto response = client.get(server.url("/plx"), 100, 5s);
  ASSERT_FALSE(response.ok());
  const std::string url = server.url(target);
  EXPECT_EQ(response.error().outermost(), "error reading response body from url (" + url.substr(0, 4096) + "... [" +
                                              std::to_string(url.size()) + " bytes in all])");
}

TEST_F(DownloadTest, AnHttpsOnlyClientNeverUsesHttp) {
  test::TestCertificate certificate;
  FakeHttpServer plain(test::answer_with(ok("plain")));
  FakeHttpServer secure(test::answer_with("HTTP/1.1 302 Found\r\nLocation: " + plain.url("/plx") +
                                          "\r\nContent-Length: 0\r\n\r\n"),
                        &certificate);
  Downloader client = make(true, certificate.cert_file());

  auto direct = client.get(plain.url("/plx"), 100, 5s);
  ASSERT_FALSE(direct.ok());
  EXPECT_EQ(direct.error().joined(), "builder error: URL scheme is not allowed");

  auto redirected = client.get(secure.url("/plx"), 100, 5s);
  ASSERT_FALSE(redirected.ok());
  EXPECT_EQ(redirected.error().outermost(), "error following redirect for url (" + plain.url("/plx") + ")");
  // No connection on the plain server shows that the refused redirect never reached it.
  EXPECT_EQ(plain.connections(), 0);

  // The same redirect is followed by a client that allows http.
  Downloader open_client = make(false, certificate.cert_file());
  auto followed = open_client.get(secure.url("/plx"), 100, 5s);
  ASSERT_TRUE(followed.ok()) << followed.error().joined();
  EXPECT_EQ(followed->body, "plain");
}

TEST_F(DownloadTest, TheByteLimitHoldsAsTheBodyArrives) {
  struct Case {
    const char* name;
    std::string head;
    size_t sent;
    bool admitted;
  };
  // The server announces more than it sends and then waits: only a check made
  // while the bytes arrive ends the transfer before the time limit.
  const Case cases[] = {
      {"exactly the limit", "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", 1000, true},
      {"one byte over", "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n", 1001, false},
      {"chunked, one byte over", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n", 1001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeHttpServer server([&](FakeConnection& connection) {
      if (connection.read_request().empty()) return;
      connection.write(c.head + std::string(c.sent, 'x'));
      // The script holds the connection for up to 10 s, longer than the 8 s limit. A refused case
      // can then only finish with the size error if the limit is checked while bytes arrive.
      connection.wait_for_close(10'000);
    });
    Downloader client = make(false);
    auto response = client.get(server.url("/plx"), 1000, 8s);
    if (c.admitted) {
      ASSERT_TRUE(response.ok()) << response.error().joined();
      EXPECT_EQ(response->body.size(), 1000u);
    } else {
      ASSERT_FALSE(response.ok());
      EXPECT_EQ(response.error().joined(), "response exceeded the size limit");
    }
  }
}

TEST_F(DownloadTest, AnErrorStatusComesBackWithoutItsBody) {
  FakeHttpServer server([](FakeConnection& connection) {
    if (connection.read_request().empty()) return;
    // The response announces 100000 bytes against a limit of 10, yet get succeeds with an empty
    // body. So the size limit never applies to this error status's body.
    connection.write("HTTP/1.1 404 Not Found\r\nContent-Length: 100000\r\n\r\nnot here");
    connection.wait_for_close(10'000);
  });
  Downloader client = make(false);
  auto response = client.get(server.url("/latest.json"), 10, 8s);
  ASSERT_TRUE(response.ok()) << response.error().joined();
  EXPECT_EQ(response->status, 404);
  EXPECT_EQ(response->body, "");
  EXPECT_EQ(response->url, server.url("/latest.json"));
}

TEST_F(DownloadTest, TheTimeLimitCoversTheWholeTransfer) {
  FakeHttpServer server([](FakeConnection& connection) {
    if (connection.read_request().empty()) return;
    connection.write("HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nabc");
    connection.wait_for_close(10'000);
  });
  Downloader client = make(false);
  // The server sends 3 of 10 announced bytes and then waits, so only the 300 ms limit can end the
  // transfer.
  auto response = client.get(server.url("/plx"), 100, 300ms);
  ASSERT_FALSE(response.ok());
  EXPECT_EQ(response.error().joined(), "timed out");
}

}  // namespace
}  // namespace plx::platform
