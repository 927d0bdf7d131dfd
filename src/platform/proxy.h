#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "platform/failure.h"

namespace plx::platform {

// The proxy that a request to `url` goes through, taken from the standard proxy
// variables, each read in upper case first and then in lower case; a variable
// that is set but empty counts as not set:
//   - http URLs: HTTP_PROXY / http_proxy, then ALL_PROXY / all_proxy;
//   - https URLs: HTTPS_PROXY / https_proxy, then ALL_PROXY / all_proxy;
//   - NO_PROXY / no_proxy lists hosts that are always reached directly;
//   - localhost, 127.0.0.0/8 and [::1] are always reached directly.
// Upper-case HTTP_PROXY is passed over when REQUEST_METHOD is set: in a CGI
// environment that variable comes from the client's "Proxy" request header.
// Gives the variable and its value as written (it may carry credentials: never
// show it), or nothing when the request goes direct.
struct ProxySetting {
  std::string variable;  // e.g. "HTTPS_PROXY"
  std::string value;
};
std::optional<ProxySetting> proxy_for_url(std::string_view url, const EnvLookup& env);
std::optional<ProxySetting> proxy_for_url(std::string_view url);  // the process environment

// A proxy setting taken apart and checked, ready for the HTTP library. The
// credentials are kept apart from the address, so that no text that names the
// proxy ever carries them.
struct ProxyConfig {
  std::string address;  // scheme "://" host [":" port], no credentials; also the text shown
  std::optional<std::string> user;      // percent-decoded
  std::optional<std::string> password;  // percent-decoded
};

// Reads "[scheme://][user[:password]@]host[:port][/...]" (scheme http when
// left out; http, https, socks4, socks4a, socks5 and socks5h are known). A
// setting that cannot be used is a Failure whose first message names the
// variable and the proxy without user and password, and whose second gives
// the reason. Nothing of the user or the password ever appears in it.
Result<ProxyConfig> parse_proxy_setting(const ProxySetting& setting);

// True when `host` (a host name, an IPv4 address or an IPv6 address with or
// without brackets) is listed in `no_proxy`: a comma-separated list of "*",
// domain names (matching the name and every name below it; a leading "." or
// "*." is ignored), and IP addresses with an optional "/prefix" length.
bool no_proxy_matches(std::string_view no_proxy, std::string_view host);

}  // namespace plx::platform
