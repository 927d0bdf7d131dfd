#pragma once

#include <string>
#include <string_view>

#include "platform/env.h"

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
// Returns the proxy URL as written in the variable (it may carry credentials:
// never show it), or an empty text when the request goes direct.
std::string proxy_for_url(std::string_view url, const EnvLookup& env);
std::string proxy_for_url(std::string_view url);  // the process environment

// True when `host` (a host name, an IPv4 address or an IPv6 address with or
// without brackets) is listed in `no_proxy`: a comma-separated list of "*",
// domain names (matching the name and every name below it; a leading "." or
// "*." is ignored), and IP addresses with an optional "/prefix" length.
bool no_proxy_matches(std::string_view no_proxy, std::string_view host);

}  // namespace plx::platform
