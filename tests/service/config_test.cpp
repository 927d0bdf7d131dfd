/*
 * Tests how the service URL setting becomes API URLs and how the run's configuration is put
 * together. api_base_from_host either normalises an accepted URL into a service URL, an API base
 * and a bare host, or fails on the first rule the URL breaks. The cases cover parser errors,
 * credentials, extra URL parts and the HTTPS rule with its loopback exception. load_config takes
 * the command-line values together with those URLs and yields a Config holding the token, the ssh
 * target and the values it passes through. LoadConfigTest builds the URLs with api_base_from_host,
 * so each test changes only the fields it is about.
 */
#include "service/config.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/environment.h"

namespace plx::service {
namespace {

// ---------------------------------------------------------------------------
// api_base_from_host

struct AcceptedHost {
  std::string host;
  std::string service_url;
  std::string url_host;
};

TEST(ApiBaseFromHost, NormalisesAcceptedServiceUrls) {
  const std::vector<AcceptedHost> cases = {
      {"https://PELLIX.Example:443/", "https://pellix.example", "pellix.example"},
      {"HTTPS://pellix.example", "https://pellix.example", "pellix.example"},
      {"https://pellix.example:8443", "https://pellix.example:8443", "pellix.example"},
      {" https://pellix.example/\n", "https://pellix.example", "pellix.example"},
      {"https://:@pellix.example", "https://pellix.example", "pellix.example"},  // an empty user and password leave none
      {"https://b\xC3\xBC" "cher.example", "https://xn--bcher-kva.example", "xn--bcher-kva.example"},
      {"https://[2001:DB8:0:0::1]:443", "https://[2001:db8::1]", "[2001:db8::1]"},
      {"http://localhost", "http://localhost", "localhost"},
      {"http://LocalHost:8080/", "http://localhost:8080", "localhost"},
      {"http://127.0.0.1:3000", "http://127.0.0.1:3000", "127.0.0.1"},
      {"http://127.255.1.2", "http://127.255.1.2", "127.255.1.2"},
      {"http://0x7f.1", "http://127.0.0.1", "127.0.0.1"},
      {"http://2130706433:80", "http://127.0.0.1", "127.0.0.1"},
      {"http://[::1]:8080", "http://[::1]:8080", "[::1]"},
      {"http://[0:0::1]", "http://[::1]", "[::1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("host: " + c.host);
    auto urls = api_base_from_host(c.host);
    ASSERT_TRUE(urls.ok()) << urls.error().joined();
    EXPECT_EQ(urls->service_url, c.service_url);
    // In every case the API base is the service URL with /api/v1 appended, which works because the
    // normalised service URL never ends in a slash.
    EXPECT_EQ(urls->api_base, c.service_url + "/api/v1");
    EXPECT_EQ(urls->host, c.url_host);
  }
}

struct RefusedHost {
  std::string host;
  std::string report;  // all messages joined by ": "
};

TEST(ApiBaseFromHost, RefusesWithTheFirstFailingRule) {
  // Parse failures start with this prefix; joined() adds the parser's reason after it, because the
  // reason is a separate message.
  const std::string absolute = "PELLIX_HOST must be an absolute URL: ";
  const std::string credentials = "PELLIX_HOST must not contain credentials";
  const std::string only = "PELLIX_HOST must contain only a scheme and host";
  const std::string https = "PELLIX_HOST must use HTTPS (HTTP is allowed only for localhost)";
  const std::vector<RefusedHost> cases = {
      {"pellix.example", absolute + "relative URL without a base"},
      {"", absolute + "relative URL without a base"},
      {"https://", absolute + "empty host"},
      {"https://pellix.example:65536", absolute + "invalid port number"},
      {"https://10.0.0.256", absolute + "invalid IPv4 address"},
      {"https://pellix.123", absolute + "invalid IPv4 address"},
      {"https://[::1", absolute + "invalid IPv6 address"},
      {"https://pellix example", absolute + "invalid domain character"},
      {"https://xn--", absolute + "invalid international domain name"},

      {"https://user@pellix.example", credentials},
      {"https://:secret@pellix.example", credentials},
      {"ftp://user@pellix.example/api", credentials},  // credentials win over path and scheme

      {"https://pellix.example/api", only},
      {"https://pellix.example//", only},
      {"https://pellix.example?", only},
      {"https://pellix.example/#", only},
      {"https://pellix.example/?a=b", only},
      {"ssh://pellix.example", only},  // no path at all
      {"mailto:ops", only},
      {"pellix.example:443", only},  // "pellix.example" reads as a scheme

      {"http://pellix.example", https},
      {"http://localhost.", https},
      {"http://localhost.localdomain", https},
      {"http://0.0.0.0", https},
      {"http://128.0.0.1", https},
      {"http://[::ffff:127.0.0.1]", https},
      {"http://[::2]", https},
      {"ftp://pellix.example", https},
      {"ws://localhost", https},
      {"ssh://pellix.example/", https},
      {"file:///", https},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("host: " + c.host);
    auto urls = api_base_from_host(c.host);
    // The streamed text is only evaluated when the assertion fails, which is when urls holds a
    // value, so the dereference is reached only then.
    ASSERT_FALSE(urls.ok()) << "accepted as " << urls->service_url;
    EXPECT_EQ(urls.error().joined(), c.report);
  }
}

TEST(ApiBaseFromHost, PutsTheParserReasonBelowTheMessage) {
  auto urls = api_base_from_host("pellix.example");
  ASSERT_FALSE(urls.ok());
  // The prefix and the parser's reason are two messages; joined() puts ": " between them, which
  // gives the trailing ": " on the prefix in the previous test.
  EXPECT_EQ(urls.error().messages(),
            (std::vector<std::string>{"PELLIX_HOST must be an absolute URL", "relative URL without a base"}));
}

// ---------------------------------------------------------------------------
// load_config

// Runs each test with PELLIX_TOKEN unset unless the test sets it, and puts
// the caller's value back afterwards.
class LoadConfigTest : public ::testing::Test {
 protected:
  // Every test starts from a valid https host, so any failure comes from what the test itself
  // changes.
  void SetUp() override { use_host("https://pellix.example"); }
  void set_token(const std::string& value) { env_.set("PELLIX_TOKEN", value); }
  // Points the run at `host`, with the service URLs the dispatcher would hand over.
  void use_host(const std::string& host) {
    cli_.host = host;
    auto urls = api_base_from_host(host);
    // A fatal assertion here returns from use_host, not from the test, so a refused host leaves
    // urls_ as it was.
    ASSERT_TRUE(urls.ok()) << urls.error().joined();
    urls_ = std::move(urls).value();
  }
  Result<Config> load() const { return load_config(cli_, urls_); }

  test::EnvironmentGuard env_{{"PELLIX_TOKEN"}};
  cli::Cli cli_;
  ServiceUrls urls_;
};

TEST_F(LoadConfigTest, TokenIsKeptAsReadAndSkipsTheSshChecks) {
  set_token("  pat_secret \t");
  // The ssh host check would refuse this value; it passes here only because a token is set.
  cli_.ssh_host = "-oProxyCommand=evil";
  cli_.ssh_port = 2222;
  cli_.request_id = "run-1";
  auto config = load();
  ASSERT_TRUE(config.ok()) << config.error().joined();
  // The token is kept with its surrounding spaces and tab, and ssh_target stays empty when a token
  // is present.
  EXPECT_EQ(config->token, std::optional<std::string>("  pat_secret \t"));
  EXPECT_EQ(config->ssh_target, "");
  EXPECT_EQ(config->api_base, "https://pellix.example/api/v1");
  EXPECT_EQ(config->ssh_port, std::optional<uint16_t>(2222));
  EXPECT_EQ(config->request_id, std::optional<std::string>("run-1"));
}

TEST_F(LoadConfigTest, RefusesABlankOrUndecodableToken) {
  struct Case {
    std::string token;
    std::string message;
  };
  // A token counts as blank when every character is white space, including the non-ASCII spaces in
  // the fourth case. Bytes that do not decode get their own message first: "\xC0\xA0" is reported
  // as invalid UTF-8 rather than as blank.
  const std::vector<Case> cases = {
      {"", "PELLIX_TOKEN must not be empty"},
      {"   ", "PELLIX_TOKEN must not be empty"},
      {"\t\r\n\v\f", "PELLIX_TOKEN must not be empty"},
      {"\xE3\x80\x80\xC2\xA0\xE2\x80\x83\xC2\x85", "PELLIX_TOKEN must not be empty"},  // U+3000 U+00A0 U+2003 U+0085
      {"pat_\xFF", "PELLIX_TOKEN is not valid UTF-8"},
      {"\xC0\xA0", "PELLIX_TOKEN is not valid UTF-8"},  // an over-long space
  };
  for (const auto& c : cases) {
    // Only the length is traced, so the token bytes never appear in the test output.
    SCOPED_TRACE("token bytes: " + std::to_string(c.token.size()));
    set_token(c.token);
    auto config = load();
    ASSERT_FALSE(config.ok());
    EXPECT_EQ(config.error().messages(), std::vector<std::string>{c.message});
  }
}

TEST_F(LoadConfigTest, TokenWithAnInvisibleButNonSpaceCoreIsKept) {
  set_token("\xE2\x80\x8B");  // U+200B ZERO WIDTH SPACE is not white space
  auto config = load();
  ASSERT_TRUE(config.ok()) << config.error().joined();
  EXPECT_EQ(config->token, std::optional<std::string>("\xE2\x80\x8B"));
}

TEST_F(LoadConfigTest, SshTargetComesFromTheServiceUrlHost) {
  struct Case {
    std::string host;
    std::string target;
  };
  const std::vector<Case> cases = {
      {"https://Pellix.Example:8443/", "git@pellix.example"},
      {"http://[::1]:8080", "git@[::1]"},
      {"http://0x7f.1", "git@127.0.0.1"},
      {"https://b\xC3\xBC" "cher.example", "git@xn--bcher-kva.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("host: " + c.host);
    use_host(c.host);
    // A port of 0 and the request id are copied through as values even when there is no token.
    cli_.ssh_port = 0;
    cli_.request_id = "id";
    auto config = load();
    ASSERT_TRUE(config.ok()) << config.error().joined();
    EXPECT_EQ(config->ssh_target, c.target);
    EXPECT_FALSE(config->token.has_value());
    EXPECT_EQ(config->ssh_port, std::optional<uint16_t>(0));
    EXPECT_EQ(config->request_id, std::optional<std::string>("id"));
    EXPECT_EQ(config->api_base, urls_.api_base);
  }
}

TEST_F(LoadConfigTest, GivenSshHostWinsOverTheUrlHost) {
  // A given host is put after git@ verbatim, including underscores, brackets and a colon-port
  // suffix, and the URL host is then ignored.
  for (const std::string alias : {"pellix_alias-2", "ssh.pellix.example", "[::1]", "10.0.0.1:22"}) {
    cli_.ssh_host = alias;
    auto config = load();
    ASSERT_TRUE(config.ok()) << alias << ": " << config.error().joined();
    EXPECT_EQ(config->ssh_target, "git@" + alias);
  }
}

TEST_F(LoadConfigTest, RefusesSshHostsThatAreNotPlainNames) {
  // Each would change what the ssh run does: an option, another user, a
  // second argument, or something that is no host name at all.
  for (const std::string bad : {"", "-oProxyCommand=touch x", "-p", "evil@pellix.example", "a b", "pellix\texample",
                                "p\xC3\xA9llix", "host/path", "a;b", "host\n"}) {
    SCOPED_TRACE("ssh host: " + bad);
    cli_.ssh_host = bad;
    auto config = load();
    ASSERT_FALSE(config.ok());
    // Every refusal gives this single message, with no reason below it.
    EXPECT_EQ(config.error().messages(),
              std::vector<std::string>{"PELLIX_SSH_HOST must be a hostname or OpenSSH Host alias"});
  }
}

TEST_F(LoadConfigTest, ChecksTheUrlHostLikeAGivenOne) {
  // The URL host goes through the same host check as a given one. An underscore passes both the
  // URL rules and the host check, while "a*b.example" passes URL parsing but is refused under the
  // ssh host message.
  use_host("https://pellix_example");  // passes the URL checks, fine as an alias
  ASSERT_TRUE(load().ok());
  use_host("https://a*b.example");  // passes the URL checks, not a host name
  auto config = load();
  ASSERT_FALSE(config.ok());
  EXPECT_EQ(config.error().joined(), "PELLIX_SSH_HOST must be a hostname or OpenSSH Host alias");
}

}  // namespace
}  // namespace plx::service
