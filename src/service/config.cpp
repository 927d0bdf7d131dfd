#include "service/config.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "platform/env.h"
#include "platform/url.h"
#include "platform/utf8.h"

namespace plx::service {

namespace {

using platform::HostKind;
using platform::Url;

// localhost, any 127.x.y.z and ::1. A name with a trailing dot or a further
// label, 0.0.0.0 and IPv4-mapped addresses such as ::ffff:127.0.0.1 are not.
// A domain host can never read as an address: the URL parser turns every
// host that does into an IPv4 or IPv6 host.
bool is_loopback(const Url& url) {
  switch (url.host_kind()) {
    case HostKind::Domain:
      return url.hostname() == "localhost";
    case HostKind::Ipv4:
      return (*url.ipv4() >> 24) == 127;
    case HostKind::Ipv6:
      return *url.ipv6() == std::array<uint16_t, 8>{0, 0, 0, 0, 0, 0, 0, 1};
    case HostKind::None:
    case HostKind::Empty:
    case HostKind::Opaque:
      return false;
  }
  return false;
}

bool is_blank(std::string_view utf8) {
  for (char32_t c : platform::decode_utf8_lossy(utf8)) {
    if (!platform::is_unicode_white_space(c)) return false;
  }
  return true;
}

// The SSH host becomes an argument of the ssh run: allowing only these
// characters keeps it from being read as an option or a user@host pair.
bool is_valid_ssh_host(std::string_view host) {
  if (host.empty() || host.front() == '-') return false;
  for (char c : host) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                    c == '.' || c == ':' || c == '[' || c == ']' || c == '_';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

Result<ServiceUrls> api_base_from_host(const std::string& host) {
  auto parsed = Url::parse(host);
  if (!parsed) {
    return Failure({"PELLIX_HOST must be an absolute URL", std::string(platform::url_error_text(parsed.error()))},
                   nullptr);
  }
  const Url& url = parsed.value();

  if (!url.username().empty() || !url.password().empty()) {
    return Failure("PELLIX_HOST must not contain credentials");
  }
  if (url.query() || url.fragment() || url.has_opaque_path() || url.path() != "/") {
    return Failure("PELLIX_HOST must contain only a scheme and host");
  }
  if (!(url.scheme() == "https" || (url.scheme() == "http" && is_loopback(url)))) {
    return Failure("PELLIX_HOST must use HTTPS (HTTP is allowed only for localhost)");
  }

  std::string service_url = url.href();
  while (!service_url.empty() && service_url.back() == '/') service_url.pop_back();
  std::string api_base = service_url + "/api/v1";
  return ServiceUrls{std::move(service_url), std::move(api_base), url.hostname()};
}

Result<Config> load_config(const cli::Cli& cli, const ServiceUrls& urls) {
  Config config;
  config.request_id = cli.request_id;
  config.ssh_port = cli.ssh_port;

  if (auto token = platform::get_env("PELLIX_TOKEN")) {
    if (!platform::is_valid_utf8(*token)) return Failure("PELLIX_TOKEN is not valid UTF-8");
    if (is_blank(*token)) return Failure("PELLIX_TOKEN must not be empty");
    config.token = std::move(*token);
    config.api_base = urls.api_base;
    return config;
  }

  const std::string& ssh_host = cli.ssh_host ? *cli.ssh_host : urls.host;
  if (!is_valid_ssh_host(ssh_host)) return Failure("PELLIX_SSH_HOST must be a hostname or OpenSSH Host alias");

  config.ssh_target = "git@" + ssh_host;
  config.api_base = urls.api_base;
  return config;
}

}  // namespace plx::service
