#pragma once

#include <cstddef>
#include <memory>

#include "platform/env.h"
#include "platform/failure.h"
#include "platform/http.h"

namespace plx::platform {

// The largest response body that is read (64 MiB). A larger one is refused as
// soon as it is announced (Content-Length) or as soon as more has arrived, so
// that no answer ever holds more than this in memory.
inline constexpr size_t kMaxResponseBody = size_t{64} << 20;

// The authorities that TLS peers are verified against. The system trust store
// is used through OpenSSL's hashed certificate directories, where an issuer is
// looked up by the hash of its subject: a run loads only the certificates its
// chain needs instead of parsing the whole bundle file.
//   - The directories are SSL_CERT_DIR (a ":"-separated list) when set, else
//     OpenSSL's default directory. An entry that is there but is not a
//     directory (links followed) is left out.
//   - SSL_CERT_FILE, when set and not empty, names a bundle that is loaded
//     whole beside the directories, unless it is the system's default bundle
//     (the same file, links followed), whose authorities the directories hold
//     already. A name that leads to no readable regular file adds nothing
//     there; a FIFO, a directory or a device is never opened.
//   - When none of the directories exists or holds a hashed certificate entry
//     ("8 hex digits.N"), the bundle is SSL_CERT_FILE when set (even when it is
//     the default one), else the HTTP library's own default bundle, as without
//     this choice. When that bundle is there but is not a regular file, no
//     authority is trusted (`none`), as when it is missing: every TLS peer is
//     refused.
struct TrustStore {
  std::string ca_file;  // bundle loaded whole; empty: none (or the library's default)
  std::string ca_path;  // hashed certificate directories; empty: none
  bool none = false;    // no authority at all
  bool library_default() const { return !none && ca_file.empty() && ca_path.empty(); }
};
TrustStore choose_trust_store(const EnvLookup& env);

// Initialises libcurl for the whole process. Safe to call any number of times;
// the first call decides and later calls return its outcome. make_curl_transport
// calls it, so calling it from main() is optional.
Status<> http_global_init();

// An HTTP/1.1 client on libcurl:
//   - the request URL is sent exactly as formed (no dot-segment removal), over
//     http or https only;
//   - TLS peers (and an https proxy) are verified against the system trust
//     store as chosen by choose_trust_store when the transport is made, plus
//     the certificates of `settings.extra_ca_file` when it is not empty;
//   - a response body larger than kMaxResponseBody is refused;
//   - no redirects are followed; connect and total time limits from `settings`;
//   - the default headers go first, in their order, then the request's headers;
//     a default header is left out when the request has one of the same name;
//   - no header reaches the wire that the caller did not ask for, apart from
//     Host, the user agent and the framing header Content-Length (libcurl's own
//     Accept, Expect, form Content-Type and Proxy-Connection are suppressed);
//   - the proxy comes from proxy_for_url (the standard proxy variables) and is
//     checked by parse_proxy_setting before anything is sent: a setting that
//     cannot be used fails the request, which never goes out directly instead;
//     the proxy's credentials are never part of a failure message; the request
//     headers never go to the proxy of an https tunnel;
//   - one connection is kept for reuse between requests of the same transport.
// Header names must be HTTP tokens and values must not contain CR, LF or NUL;
// otherwise the request fails before anything is sent. Header values never
// appear in a failure message.
//
// A failure to build gives "builder error" with the reason as its cause.
// Send failures, by where they arise:
//   - "builder error" (the request cannot be formed; nothing was sent);
//   - the proxy failure of parse_proxy_setting (nothing was sent);
//   - "error sending request for url (URL)" (connect, TLS, send, a malformed
//     or missing response head, time limit before the head);
//   - "error reading response body from url (URL)" (after the head, a body
//     larger than kMaxResponseBody included; carries HttpBodyFailure);
// each with libcurl's description, or the transport's own reason, as the cause.
// A URL longer than 4 KiB is shown cut, with its whole length.
// An exception raised while the response is taken in (std::bad_alloc) stops
// the transfer and is thrown again from send.
//
// Not thread-safe: one transport is used by one thread at a time.
Result<std::shared_ptr<HttpTransport>> make_curl_transport(HttpClientSettings settings);

}  // namespace plx::platform
