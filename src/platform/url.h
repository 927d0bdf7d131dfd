#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace plx::platform {

// Appends `byte` as "%XX", the two hex digits in upper case.
inline void append_percent_encoded(std::string& out, unsigned char byte) {
  constexpr char kHex[] = "0123456789ABCDEF";
  out += '%';
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

// `in` with every "%XX" (two hex digits, either case) replaced by that byte;
// any other "%" stays as it is.
std::string percent_decode(std::string_view in);

// Why a text is not a URL. Each kind has one fixed text (url_error_text).
enum class UrlError {
  EmptyHost,
  InvalidInternationalDomainName,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
};

// "empty host", "invalid port number", "relative URL without a base", ...
std::string_view url_error_text(UrlError error);

// What kind of host a parsed URL has.
enum class HostKind {
  None,    // no host at all ("mailto:x")
  Empty,   // the empty host ("file:///x")
  Domain,  // an ASCII domain after IDNA processing
  Ipv4,
  Ipv6,
  Opaque,  // the host of a non-special URL, kept percent-encoded
};

// An absolute URL parsed as web browsers parse URLs (the WHATWG URL rules),
// without a base URL: relative references are refused. The accessors give the
// same texts as the browsers' URL object (href, protocol, host, search, ...).
class Url {
 public:
  static Result<Url, UrlError> parse(std::string_view input);

  // The scheme in lower case, without the ":".
  const std::string& scheme() const { return scheme_; }
  // True for http, https, ws, wss, ftp and file.
  bool is_special() const;

  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }

  HostKind host_kind() const { return host_kind_; }
  // The serialised host: a domain in lower-case ASCII, dotted decimal IPv4,
  // bracketed IPv6, the opaque host, or "" when there is no host.
  std::string hostname() const;
  // Set only for a host of that kind.
  std::optional<uint32_t> ipv4() const;
  std::optional<std::array<uint16_t, 8>> ipv6() const;

  // The port, absent when not given or equal to the scheme's default port.
  std::optional<uint16_t> port() const { return port_; }

  // True for a path that is a single text rather than segments ("mailto:x").
  bool has_opaque_path() const { return opaque_path_.has_value(); }
  // The serialised path: "/a/b", "/" or the opaque path.
  std::string path() const;

  // Absent when the URL has no "?"; an empty query is present.
  const std::optional<std::string>& query() const { return query_; }
  // Absent when the URL has no "#"; an empty fragment is present.
  const std::optional<std::string>& fragment() const { return fragment_; }

  // The serialisation of the whole URL.
  std::string href() const;

  // The texts of the browsers' URL object.
  std::string protocol() const { return scheme_ + ":"; }
  std::string host() const;  // hostname, then ":" and the port when there is one
  std::string port_text() const { return port_ ? std::to_string(*port_) : std::string(); }
  std::string pathname() const { return path(); }
  std::string search() const;  // "" for an absent or empty query, else "?" + query
  std::string hash() const;    // "" for an absent or empty fragment, else "#" + fragment

 private:
  friend class UrlParser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  HostKind host_kind_ = HostKind::None;
  std::string host_text_;  // domain or opaque host
  uint32_t ipv4_ = 0;
  std::array<uint16_t, 8> ipv6_{};
  std::optional<uint16_t> port_;
  std::vector<std::string> path_segments_;
  std::optional<std::string> opaque_path_;
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// `text` with the password shown as "***" ("https://alice:***@pellix.dev"); the
// rest stays as it was written. The password is the URL's when the text parses
// to one; otherwise whatever stands, in a "scheme://user:...@" shape, between
// the ":" after the user name and the last "@", whether the text parses or
// not ("https://alice:pa#ss@pellix.dev", "https://bob:2024#Spring@pellix.dev").
// Any other text, one without "@" included, is returned as it is.
std::string with_password_hidden(std::string_view text);

}  // namespace plx::platform
