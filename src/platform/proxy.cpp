#include "platform/proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "platform/ascii.h"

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
std::optional<std::string> first_set(const EnvLookup& env, std::initializer_list<std::string_view> names) {
  for (std::string_view name : names) {
    std::optional<std::string> value = env(name);
    if (value && !value->empty()) return value;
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

std::string proxy_for_url(std::string_view url, const EnvLookup& env) {
  const UrlTarget target = target_of(url);
  if (is_loopback(target.host)) return {};
  std::optional<std::string> proxy;
  if (target.scheme == "https") {
    proxy = first_set(env, {"HTTPS_PROXY", "https_proxy"});
  } else if (target.scheme == "http") {
    if (env("REQUEST_METHOD")) proxy = first_set(env, {"http_proxy"});
    else proxy = first_set(env, {"HTTP_PROXY", "http_proxy"});
  }
  if (!proxy) proxy = first_set(env, {"ALL_PROXY", "all_proxy"});
  if (!proxy) return {};

  if (const std::optional<std::string> no_proxy = first_set(env, {"NO_PROXY", "no_proxy"});
      no_proxy && no_proxy_matches(*no_proxy, target.host))
    return {};
  return *proxy;
}

std::string proxy_for_url(std::string_view url) {
  return proxy_for_url(url, process_env());
}

}  // namespace plx::platform
