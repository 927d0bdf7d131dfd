#pragma once

#include <memory>

#include "platform/failure.h"
#include "platform/http.h"

namespace plx::platform {

// Initialises libcurl for the whole process. Safe to call any number of times;
// the first call decides and later calls return its outcome. make_curl_transport
// calls it, so calling it from main() is optional.
Status<> http_global_init();

// An HTTP/1.1 client on libcurl:
//   - the request URL is sent exactly as formed (no dot-segment removal), over
//     http or https only;
//   - TLS peers are verified against the system trust store, plus the
//     certificates of `settings.extra_ca_file` when it is not empty (OpenSSL);
//   - no redirects are followed; connect and total time limits from `settings`;
//   - the default headers go first, in their order, then the request's headers;
//     a default header is left out when the request has one of the same name;
//   - no header reaches the wire that the caller did not ask for, apart from
//     Host, the user agent and the framing header Content-Length (libcurl's own
//     Accept, Expect, form Content-Type and Proxy-Connection are suppressed);
//   - the proxy comes from proxy_for_url (the standard proxy variables); the
//     request headers never go to the proxy of an https tunnel;
//   - one connection is kept for reuse between requests of the same transport.
// Header names must be HTTP tokens and values must not contain CR, LF or NUL;
// otherwise the request fails before anything is sent. Header values never
// appear in a failure message.
//
// A failure to build gives "builder error" with the reason as its cause.
// Send failures: "builder error" (request cannot be formed), "error sending
// request for url (URL)" (connect, TLS, send, time limit before the response
// head), "error reading response body from url (URL)" (after the head; carries
// HttpBodyFailure), each with libcurl's description as the cause.
//
// Not thread-safe: one transport is used by one thread at a time.
Result<std::shared_ptr<HttpTransport>> make_curl_transport(HttpClientSettings settings);

}  // namespace plx::platform
