#include "platform/proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/ascii.h"
#include "platform/escape.h"
#include "platform/url.h"

namespace plx::platform {

namespace {

std::string_view trim(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Scheme and host of an absolute URL, both lower-cased; an IPv6 host keeps its brackets.
struct UrlTarget {
  std::string scheme;
  std::string host;
};

UrlTarget target_of(std::string_view url) {
  UrlTarget target;
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return target;
  target.scheme = ascii_lower(url.substr(0, sep));
  std::string_view authority = url.substr(sep + 3);
  authority = authority.substr(0, authority.find_first_of("/?#"));
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  if (!authority.empty() && authority.front() == '[') {
    const size_t close = authority.find(']');
    target.host = ascii_lower(authority.substr(0, close == std::string_view::npos ? authority.size() : close + 1));
  } else {
    target.host = ascii_lower(authority.substr(0, authority.find(':')));
  }
  return target;
}

// The first of `names` that is set to a non-empty value.
std::optional<ProxySetting> first_set(const EnvLookup& env, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    std::optional<std::string> value = env(name);
    if (value && !value->empty()) return ProxySetting{std::string(name), std::move(*value)};
  }
  return std::nullopt;
}

struct IpAddress {
  int family = 0;  // AF_INET or AF_INET6
  std::array<uint8_t, 16> bytes{};
  int bits() const { return family == AF_INET ? 32 : 128; }
};

std::optional<IpAddress> parse_ip(std::string_view text) {
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  if (text.empty() || text.size() > 64) return std::nullopt;
  const std::string copy(text);
  IpAddress ip;
  if (inet_pton(AF_INET, copy.c_str(), ip.bytes.data()) == 1) {
    ip.family = AF_INET;
    return ip;
  }
  if (inet_pton(AF_INET6, copy.c_str(), ip.bytes.data()) == 1) {
    ip.family = AF_INET6;
    return ip;
  }
  return std::nullopt;
}

bool same_prefix(const IpAddress& a, const IpAddress& b, int bits) {
  if (a.family != b.family) return false;
  const int whole = bits / 8;
  if (std::memcmp(a.bytes.data(), b.bytes.data(), static_cast<size_t>(whole)) != 0) return false;
  const int rest = bits % 8;
  if (rest == 0) return true;
  const auto mask = static_cast<uint8_t>(0xFF << (8 - rest));
  return (a.bytes[static_cast<size_t>(whole)] & mask) == (b.bytes[static_cast<size_t>(whole)] & mask);
}

// An entry that is an IP address or a network: true when it decides, with `matches` set.
bool match_ip_entry(std::string_view entry, const std::optional<IpAddress>& host_ip, bool& matches) {
  std::string_view address = entry;
  std::optional<int> prefix;
  if (const size_t slash = entry.find('/'); slash != std::string_view::npos) {
    address = entry.substr(0, slash);
    const std::string_view digits = entry.substr(slash + 1);
    if (digits.empty() || digits.size() > 3) return false;
    int value = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    prefix = value;
  }
  const std::optional<IpAddress> network = parse_ip(address);
  if (!network) return false;
  const int bits = prefix.value_or(network->bits());
  matches = host_ip && bits <= network->bits() && same_prefix(*host_ip, *network, bits);
  return true;
}

// localhost, 127.0.0.0/8 and ::1: requests to these never leave the machine,
// so they never go through a proxy (which would carry them, credentials and
// all, to another host and reach that host's own loopback instead).
bool is_loopback(std::string_view host) {
  if (host == "localhost") return true;
  const std::optional<IpAddress> ip = parse_ip(host);
  if (!ip) return false;
  if (ip->family == AF_INET) return ip->bytes[0] == 127;
  static constexpr std::array<uint8_t, 16> kLoopback6 = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  return ip->bytes == kLoopback6;
}

}  // namespace

bool no_proxy_matches(std::string_view no_proxy, std::string_view host) {
  std::string name = ascii_lower(host);
  const std::optional<IpAddress> host_ip = parse_ip(name);
  if (!host_ip && !name.empty() && name.back() == '.') name.pop_back();
  if (name.empty()) return false;

  while (!no_proxy.empty()) {
    const size_t comma = no_proxy.find(',');
    const std::string_view raw = trim(no_proxy.substr(0, comma));
    no_proxy = comma == std::string_view::npos ? std::string_view() : no_proxy.substr(comma + 1);
    if (raw.empty()) continue;
    if (raw == "*") return true;

    bool matches = false;
    if (match_ip_entry(raw, host_ip, matches)) {
      if (matches) return true;
      continue;
    }
    if (host_ip) continue;  // a name never matches an address

    std::string entry = ascii_lower(raw);
    if (entry.starts_with("*.")) entry.erase(0, 2);
    else if (entry.starts_with(".")) entry.erase(0, 1);
    if (!entry.empty() && entry.back() == '.') entry.pop_back();
    if (entry.empty()) continue;
    if (name == entry) return true;
    if (name.size() > entry.size() && name.ends_with(entry) && name[name.size() - entry.size() - 1] == '.')
      return true;
  }
  return false;
}

std::optional<ProxySetting> proxy_for_url(std::string_view url, const EnvLookup& env) {
  const UrlTarget target = target_of(url);
  if (is_loopback(target.host)) return std::nullopt;
  std::optional<ProxySetting> proxy;
  if (target.scheme == "https") {
    proxy = first_set(env, {"HTTPS_PROXY", "https_proxy"});
  } else if (target.scheme == "http") {
    if (env("REQUEST_METHOD")) proxy = first_set(env, {"http_proxy"});
    else proxy = first_set(env, {"HTTP_PROXY", "http_proxy"});
  }
  if (!proxy) proxy = first_set(env, {"ALL_PROXY", "all_proxy"});
  if (!proxy) return std::nullopt;

  if (const std::optional<ProxySetting> no_proxy = first_set(env, {"NO_PROXY", "no_proxy"});
      no_proxy && no_proxy_matches(no_proxy->value, target.host))
    return std::nullopt;
  return proxy;
}

std::optional<ProxySetting> proxy_for_url(std::string_view url) {
  return proxy_for_url(url, process_env());
}

namespace {

bool is_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

bool has_control(std::string_view text) {
  for (unsigned char c : text)
    if (is_control(c)) return true;
  return false;
}

// A part of the proxy as it may be shown: control bytes, spaces and bytes
// outside ASCII percent-encoded.
std::string shown(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c <= 0x20 || c >= 0x7F) append_percent_encoded(out, c);
    else out += static_cast<char>(c);
  }
  return out;
}

bool is_known_scheme(std::string_view scheme) {
  for (std::string_view known : {"http", "https", "socks4", "socks4a", "socks5", "socks5h"})
    if (scheme == known) return true;
  return false;
}

// Bytes that never belong in a host name (besides the controls and the space).
bool is_forbidden_host_byte(unsigned char c) {
  return c <= 0x20 || c == 0x7F || std::string_view("#%/:<>?@[\\]^|\"").find(static_cast<char>(c)) != std::string_view::npos;
}

std::optional<std::string> host_problem(std::string_view host) {
  if (host.empty()) return "the proxy has no host";
  if (host.front() == '[') {
    const std::string_view inside = host.substr(1, host.size() - 2);
    if (host.back() != ']' || inside.empty() || inside.find_first_not_of("0123456789abcdefABCDEF:.") != std::string_view::npos)
      return "the proxy host is not a valid IPv6 address";
    return std::nullopt;
  }
  for (unsigned char c : host)
    if (is_forbidden_host_byte(c)) return "the proxy host contains a character that is not allowed in a host name";
  return std::nullopt;
}

bool is_valid_port(std::string_view port) {
  if (port.empty() || port.size() > 5) return false;
  unsigned value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  return value >= 1 && value <= 65535;
}

}  // namespace

Result<ProxyConfig> parse_proxy_setting(const ProxySetting& setting) {
  std::string_view rest = setting.value;
  std::string scheme = "http";
  if (const size_t sep = rest.find("://"); sep != std::string_view::npos) {
    scheme = ascii_lower(rest.substr(0, sep));
    rest.remove_prefix(sep + 3);
  }
  std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  std::optional<std::string_view> userinfo;
  if (const size_t at = authority.rfind('@'); at != std::string_view::npos) {
    userinfo = authority.substr(0, at);
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority;
  std::optional<std::string_view> port;
  const size_t colon =
      authority.starts_with("[") ? authority.find(':', std::min(authority.find(']'), authority.size())) : authority.find(':');
  if (colon != std::string_view::npos) {
    host = authority.substr(0, colon);
    if (colon + 1 < authority.size()) port = authority.substr(colon + 1);  // "host:" has no port
  }

  // Never the user or the password, and never a port that may be one of them
  // mistyped: "http://user:secret" has no "@".
  const bool port_ok = !port || is_valid_port(*port);
  std::string address = scheme + "://" + std::string(host);
  if (port) address += ":" + std::string(*port);
  std::string display = shown(scheme) + "://" + shown(host);
  if (port && port_ok) display += ":" + std::string(*port);
  // A huge setting is named by its start and its whole length.
  display = escaped_cut(display, Escape::Controls);
  const auto refuse = [&](std::string reason) {
    return Failure({"the proxy in " + setting.variable + " cannot be used (" + display + ")", std::move(reason)}, nullptr);
  };

  if (!is_known_scheme(scheme))
    return refuse("the proxy scheme is not one of http, https, socks4, socks4a, socks5 and socks5h");
  ProxyConfig config;
  if (userinfo) {
    const size_t split = userinfo->find(':');
    config.user = percent_decode(userinfo->substr(0, split));
    if (split != std::string_view::npos) config.password = percent_decode(userinfo->substr(split + 1));
    if (has_control(*userinfo) || has_control(*config.user) || (config.password && has_control(*config.password)))
      return refuse("the proxy user name or password contains a control character");
  }
  if (auto problem = host_problem(host)) return refuse(std::move(*problem));
  if (!port_ok) return refuse("the proxy port is not a number from 1 to 65535");
  config.address = std::move(address);
  return config;
}

}  // namespace plx::platform
