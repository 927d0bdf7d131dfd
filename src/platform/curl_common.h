#pragma once

// What the two libcurl clients share: the API transport (curl_transport.h) and
// the update download (download.h). Only they include this header.

#include <curl/curl.h>
#include <signal.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/curl_transport.h"
#include "platform/failure.h"
#include "platform/proxy.h"

namespace plx::platform::curl {

// A failure with `outer` as its message and `cause` as its one cause.
Failure failure(std::string outer, std::string cause);
// The request could not be formed; nothing was sent.
Failure builder_error(std::string cause);

// A request's URL as a failure message gives it ("error sending request for
// url (URL)"): cut as escape.h's escaped_cut cuts, with its whole length, since
// a path or query can be as long as the value it was made of.
std::string shown_url(std::string_view url);

// libcurl's description of `code`: the error buffer's text when it has one,
// without a final line break.
std::string description(CURLcode code, const char* buffer);

// The status code of an "HTTP/x.y NNN ..." line, 0 when it has none.
uint16_t status_of(std::string_view status_line);

// Keeps SIGPIPE from ending the process while libcurl writes to a socket that
// the peer has closed (the TLS layer writes without MSG_NOSIGNAL). The signal is
// blocked for this thread, and one raised meanwhile is taken off before the old
// mask comes back.
class SigpipeBlock {
 public:
  SigpipeBlock();
  SigpipeBlock(const SigpipeBlock&) = delete;
  SigpipeBlock& operator=(const SigpipeBlock&) = delete;
  ~SigpipeBlock();

 private:
  sigset_t old_;
  bool active_ = false;
};

// Overwrites `text` before it is cleared (a credential).
void wipe(std::string& text);

// The proxy a request to `url` goes through, checked before anything is sent:
// a setting that cannot be used is an error, never a reason to go direct. Its
// user and password are wiped when it goes away.
class CheckedProxy {
 public:
  static Result<CheckedProxy> for_url(std::string_view url);
  CheckedProxy(CheckedProxy&&) = default;
  CheckedProxy& operator=(CheckedProxy&&) = default;
  ~CheckedProxy();

  const std::optional<ProxyConfig>& config() const { return config_; }

 private:
  CheckedProxy() = default;
  std::optional<ProxyConfig> config_;
};

// Sets on `handle` everything about the peer: verification on, the trust
// store, the extra certificate file (empty: none; `extra_ca_file` must outlive
// the transfer) and the proxy, never the environment's. False when libcurl
// refused an option.
bool set_peer_options(CURL* handle, const TrustStore& trust, const std::string& extra_ca_file,
                      const CheckedProxy& proxy);

}  // namespace plx::platform::curl
