#include "platform/proxy.h"

#include <gtest/gtest.h>

#include <map>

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
    EXPECT_EQ(proxy_for_url(c.url, lookup(c.env)), c.proxy);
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
