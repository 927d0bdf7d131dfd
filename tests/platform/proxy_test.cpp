#include "platform/proxy.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace plx::platform {
namespace {

using Env = std::map<std::string, std::string>;

EnvLookup lookup(const Env& env) {
  return [&env](std::string_view name) -> std::optional<std::string> {
    const auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
}

TEST(ProxyForUrl, ChoosesTheVariableForTheScheme) {
  struct Case {
    const char* url;
    Env env;
    const char* proxy;
  };
  const Case cases[] = {
      {"https://pellix.dev/api/v1", {}, ""},
      {"https://pellix.dev/api/v1", {{"HTTPS_PROXY", "http://up:1"}}, "http://up:1"},
      {"https://pellix.dev/api/v1", {{"https_proxy", "http://low:1"}}, "http://low:1"},
      {"https://pellix.dev/api/v1", {{"HTTPS_PROXY", "http://up:1"}, {"https_proxy", "http://low:1"}}, "http://up:1"},
      {"https://pellix.dev/api/v1", {{"HTTPS_PROXY", ""}, {"https_proxy", "http://low:1"}}, "http://low:1"},
      {"https://pellix.dev/api/v1", {{"HTTP_PROXY", "http://plain:1"}}, ""},
      {"https://pellix.dev/api/v1", {{"ALL_PROXY", "socks5://all:1"}}, "socks5://all:1"},
      {"https://pellix.dev/api/v1", {{"all_proxy", "socks5://all:1"}}, "socks5://all:1"},
      {"https://pellix.dev/api/v1", {{"ALL_PROXY", "http://all:1"}, {"HTTPS_PROXY", "http://s:1"}}, "http://s:1"},
      {"http://pellix.test:8080/api/v1", {{"HTTP_PROXY", "http://up:1"}}, "http://up:1"},
      {"http://pellix.test:8080/api/v1", {{"http_proxy", "http://low:1"}}, "http://low:1"},
      {"http://pellix.test:8080/api/v1", {{"HTTPS_PROXY", "http://s:1"}}, ""},
      {"HTTP://pellix.test:8080/api/v1", {{"HTTP_PROXY", "http://up:1"}}, "http://up:1"},
      // In a CGI environment the upper-case HTTP_PROXY may come from a request header.
      {"http://pellix.test/", {{"HTTP_PROXY", "http://evil:1"}, {"REQUEST_METHOD", "GET"}}, ""},
      {"http://pellix.test/", {{"http_proxy", "http://low:1"}, {"REQUEST_METHOD", "GET"}}, "http://low:1"},
      // Loopback never goes through a proxy: plain http with a bearer token is
      // allowed only because such a request stays on this machine.
      {"http://127.0.0.1:8080/api/v1", {{"HTTP_PROXY", "http://up:1"}, {"ALL_PROXY", "http://a:1"}}, ""},
      {"http://127.9.8.7/", {{"http_proxy", "http://low:1"}}, ""},
      {"http://localhost:8080/", {{"HTTP_PROXY", "http://up:1"}}, ""},
      {"http://LOCALHOST/", {{"HTTP_PROXY", "http://up:1"}}, ""},
      {"http://[::1]:8080/", {{"ALL_PROXY", "http://a:1"}}, ""},
      {"https://localhost/", {{"HTTPS_PROXY", "http://s:1"}}, ""},
      {"http://localhost.pellix.test/", {{"HTTP_PROXY", "http://up:1"}}, "http://up:1"},
      {"http://128.0.0.1/", {{"HTTP_PROXY", "http://up:1"}}, "http://up:1"},
      {"http://[::2]/", {{"HTTP_PROXY", "http://up:1"}}, "http://up:1"},
      {"https://pellix.dev/", {{"HTTPS_PROXY", "http://s:1"}, {"REQUEST_METHOD", "GET"}}, "http://s:1"},
      // NO_PROXY in either case, upper case first.
      {"https://pellix.dev/", {{"HTTPS_PROXY", "http://s:1"}, {"NO_PROXY", "pellix.dev"}}, ""},
      {"https://pellix.dev/", {{"HTTPS_PROXY", "http://s:1"}, {"no_proxy", "pellix.dev"}}, ""},
      {"https://pellix.dev/", {{"HTTPS_PROXY", "http://s:1"}, {"NO_PROXY", "other"}, {"no_proxy", "pellix.dev"}},
       "http://s:1"},
      {"https://API.Pellix.dev:8443/x", {{"ALL_PROXY", "http://a:1"}, {"NO_PROXY", "pellix.dev"}}, ""},
      {"https://user:pw@pellix.dev/x", {{"ALL_PROXY", "http://a:1"}, {"NO_PROXY", "pellix.dev"}}, ""},
      {"http://[fd00::1]:8080/x", {{"HTTP_PROXY", "http://a:1"}, {"NO_PROXY", "fd00::1"}}, ""},
      {"http://[fd00::1]:8080/x", {{"HTTP_PROXY", "http://a:1"}, {"NO_PROXY", "10.0.0.1"}}, "http://a:1"},
  };
  for (const Case& c : cases) {
    std::string trace = c.url;
    for (const auto& [name, value] : c.env) trace += " " + name + "=" + value;
    SCOPED_TRACE(trace);
    const std::optional<ProxySetting> chosen = proxy_for_url(c.url, lookup(c.env));
    EXPECT_EQ(chosen ? chosen->value : "", c.proxy);
    // The variable is named as it was found, for the messages that need it.
    if (chosen) {
      EXPECT_EQ(*lookup(c.env)(chosen->variable), chosen->value);
    }
  }
}

TEST(ParseProxySetting, UsableSettingsKeepTheCredentialsApart) {
  struct Case {
    const char* value;
    const char* address;
    std::optional<std::string> user;
    std::optional<std::string> password;
  };
  const Case cases[] = {
      {"proxy.example:3128", "http://proxy.example:3128", std::nullopt, std::nullopt},
      {"HTTP://Proxy.example:3128/", "http://Proxy.example:3128", std::nullopt, std::nullopt},
      {"https://proxy.example", "https://proxy.example", std::nullopt, std::nullopt},
      {"socks5h://proxy.example:1080", "socks5h://proxy.example:1080", std::nullopt, std::nullopt},
      {"http://proxy.example:", "http://proxy.example", std::nullopt, std::nullopt},
      {"http://[fd00::1]:3128", "http://[fd00::1]:3128", std::nullopt, std::nullopt},
      {"http://u:p@proxy.example:3128", "http://proxy.example:3128", "u", "p"},
      {"http://u@proxy.example", "http://proxy.example", "u", std::nullopt},
      {"http://d%5Cu:p%40ss%3Aw%zz:x@proxy.example", "http://proxy.example", "d\\u", "p@ss:w%zz:x"},
      {"http://u:p@s@proxy.example/x@y", "http://proxy.example", "u", "p@s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    auto parsed = parse_proxy_setting({"HTTPS_PROXY", c.value});
    ASSERT_TRUE(parsed.ok()) << parsed.error().joined();
    EXPECT_EQ(parsed->address, c.address);
    EXPECT_EQ(parsed->user, c.user);
    EXPECT_EQ(parsed->password, c.password);
  }
}

TEST(ParseProxySetting, RefusedSettingsNameTheVariableAndHideTheCredentials) {
  struct Case {
    std::string value;
    std::string shown;  // the proxy as the message names it
    std::string reason;
  };
  const std::string long_host = "pro xy" + std::string(100000, 'h');
  const char* kControl = "the proxy user name or password contains a control character";
  const Case cases[] = {
      {"http://u:PASS%0a@proxy.example:3128", "http://proxy.example:3128", kControl},
      {"http://u:PASS%0D@proxy.example:3128", "http://proxy.example:3128", kControl},
      {"http://u:PASS%00@proxy.example:3128", "http://proxy.example:3128", kControl},
      {"http://u:PASS%1b]0;x@proxy.example:3128", "http://proxy.example:3128", kControl},
      {"http://u%0a:PASS@proxy.example:3128", "http://proxy.example:3128", kControl},
      {"http://u:PASS\x7f@proxy.example:3128", "http://proxy.example:3128", kControl},
      {"ftp://u:PASS@proxy.example", "ftp://proxy.example",
       "the proxy scheme is not one of http, https, socks4, socks4a, socks5 and socks5h"},
      {"http://u:PASS@", "http://", "the proxy has no host"},
      {"http://u:PASS@:3128", "http://:3128", "the proxy has no host"},
      {"http://u:PASS@pro xy", "http://pro%20xy",
       "the proxy host contains a character that is not allowed in a host name"},
      {"http://u:PASS@proxy%0a.example", "http://proxy%0a.example",
       "the proxy host contains a character that is not allowed in a host name"},
      {"http://u:PASS@[fd00::1", "http://[fd00::1", "the proxy host is not a valid IPv6 address"},
      {"http://u:PASS@proxy.example:99999", "http://proxy.example", "the proxy port is not a number from 1 to 65535"},
      {"http://u:PASS@proxy.example:0", "http://proxy.example", "the proxy port is not a number from 1 to 65535"},
      // No "@": what follows the colon may well be a password.
      {"http://u:PASS", "http://u", "the proxy port is not a number from 1 to 65535"},
      // A huge setting is named by its first 4 KiB and its whole length.
      {"http://u:PASS@" + long_host, ("http://pro%20xy" + std::string(100000, 'h')).substr(0, 4096) +
                                         "... [100015 bytes in all]",
       "the proxy host contains a character that is not allowed in a host name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value.substr(0, 40));
    auto parsed = parse_proxy_setting({"HTTPS_PROXY", c.value});
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error().messages(),
              (std::vector<std::string>{"the proxy in HTTPS_PROXY cannot be used (" + c.shown + ")",
                                        c.reason}));
    EXPECT_EQ(parsed.error().joined().find("PASS"), std::string::npos);
  }
}

TEST(NoProxyMatches, Entries) {
  struct Case {
    const char* list;
    const char* host;
    bool matches;
  };
  const Case cases[] = {
      {"*", "anything.example", true},
      {"a.example, *", "b.example", true},
      {"pellix.dev", "pellix.dev", true},
      {"pellix.dev", "api.pellix.dev", true},
      {"pellix.dev", "notpellix.dev", false},
      {"pellix.dev", "pellix.dev.evil", false},
      {".pellix.dev", "api.pellix.dev", true},
      {".pellix.dev", "pellix.dev", true},
      {"*.pellix.dev", "api.pellix.dev", true},
      {"PELLIX.dev", "Api.pellix.DEV", true},
      {"pellix.dev.", "pellix.dev", true},
      {"pellix.dev", "pellix.dev.", true},
      {" other ,\tpellix.dev ", "pellix.dev", true},
      {",,", "pellix.dev", false},
      {"", "pellix.dev", false},
      {"localhost", "localhost", true},
      {"127.0.0.1", "127.0.0.1", true},
      {"127.0.0.1", "127.0.0.2", false},
      {"127.0.0.0/8", "127.1.2.3", true},
      {"127.0.0.0/8", "128.0.0.1", false},
      {"10.0.0.0/33", "10.0.0.1", false},
      {"10.1.0.0/15", "10.0.255.1", true},
      {"10.1.0.0/16", "10.0.255.1", false},
      {"::1", "[::1]", true},
      {"[::1]", "::1", true},
      {"fd00::/8", "[fd12::1]", true},
      {"fd00::/8", "[fe80::1]", false},
      {"127.0.0.1", "[::ffff:127.0.0.1]", false},
      {"1.2.3.4", "host.example", false},
      {"example", "1.2.3.4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("NO_PROXY=\"") + c.list + "\" host " + c.host);
    EXPECT_EQ(no_proxy_matches(c.list, c.host), c.matches);
  }
}

}  // namespace
}  // namespace plx::platform
