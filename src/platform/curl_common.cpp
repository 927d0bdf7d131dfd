/*
 * Helpers shared by the libcurl clients: failure wording, status-line parsing, SIGPIPE suppression
 * around transfers, wiping of proxy credentials, and the peer and proxy options set on a handle. A
 * CheckedProxy is built for each request URL and then handed to set_peer_options.
 */
#include "platform/curl_common.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <pthread.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "platform/escape.h"

namespace plx::platform::curl {

namespace {

// Runs when libcurl sets up a TLS context and loads the extra file into that context's store,
// beside the CA settings already applied. OpenSSL's error queue is cleared so nothing from this
// load is left behind, and a failed load aborts the handshake with CURLE_SSL_CACERT_BADFILE.
CURLcode add_extra_ca(CURL*, void* ssl_ctx, void* user) noexcept {
  const auto* path = static_cast<const std::string*>(user);
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  const bool loaded = store != nullptr && X509_STORE_load_file(store, path->c_str()) == 1;
  ERR_clear_error();
  return loaded ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

sigset_t sigpipe_only() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGPIPE);
  return set;
}

}  // namespace

Failure failure(std::string outer, std::string cause) { return Failure({std::move(outer), std::move(cause)}, nullptr); }

Failure builder_error(std::string cause) { return failure("builder error", std::move(cause)); }

std::string shown_url(std::string_view url) { return escaped_cut(url, Escape::Controls); }

std::string description(CURLcode code, const char* buffer) {
  std::string text = (buffer != nullptr && buffer[0] != '\0') ? std::string(buffer) : curl_easy_strerror(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

uint16_t status_of(std::string_view status_line) {
  const size_t space = status_line.find(' ');
  // Needs a space and at least three characters after it: "HTTP/1.1 200 OK" has its space at 8,
  // reads "200" and gives 200, while "HTTP/2" has no space and gives 0.
  if (space == std::string_view::npos || status_line.size() < space + 4) return 0;
  uint16_t code = 0;
  for (char c : status_line.substr(space + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    code = static_cast<uint16_t>(code * 10 + (c - '0'));
  }
  return code;
}

SigpipeBlock::SigpipeBlock() {
  const sigset_t pipe_only = sigpipe_only();
  pthread_sigmask(SIG_BLOCK, &pipe_only, &old_);
  sigset_t pending;
  sigpending(&pending);
  // Only a block that itself added SIGPIPE to the mask, with none already pending, takes off a
  // signal later; one pending earlier is not its own.
  active_ = !sigismember(&old_, SIGPIPE) && !sigismember(&pending, SIGPIPE);
}

SigpipeBlock::~SigpipeBlock() {
  if (active_) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE)) {
      const sigset_t pipe_only = sigpipe_only();
      const timespec none{};
      // A zero timeout takes off the one pending SIGPIPE without waiting; EINTR retries, and any
      // other error gives up.
      while (sigtimedwait(&pipe_only, nullptr, &none) < 0 && errno == EINTR) {
      }
    }
  }
  // The old mask comes back only after the signal has been taken off, so it is never delivered.
  pthread_sigmask(SIG_SETMASK, &old_, nullptr);
}

void wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  text.clear();
}

Result<CheckedProxy> CheckedProxy::for_url(std::string_view url) {
  CheckedProxy proxy;
  if (const std::optional<ProxySetting> setting = proxy_for_url(url)) {
    Result<ProxyConfig> parsed = parse_proxy_setting(*setting);
    if (!parsed.ok()) return parsed.error();
    proxy.config_ = std::move(parsed).value();
  }
  return proxy;
}

CheckedProxy::~CheckedProxy() {
  if (config_ && config_->user) wipe(*config_->user);
  if (config_ && config_->password) wipe(*config_->password);
}

bool set_peer_options(CURL* handle, const TrustStore& trust, const std::string& extra_ca_file,
                      const CheckedProxy& proxy) {
  bool set = true;
  // Once one option fails, the later ones are skipped and the result stays false.
  const auto opt = [&](CURLoption option, auto value) { set = set && curl_easy_setopt(handle, option, value) == CURLE_OK; };
  opt(CURLOPT_SSL_VERIFYPEER, 1L);
  opt(CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trust.library_default()) {
    const char* file = trust.ca_file.empty() ? nullptr : trust.ca_file.c_str();
    const char* path = trust.ca_path.empty() ? nullptr : trust.ca_path.c_str();
    opt(CURLOPT_CAINFO, file);
    opt(CURLOPT_CAPATH, path);
    opt(CURLOPT_PROXY_CAINFO, file);
    opt(CURLOPT_PROXY_CAPATH, path);
  }
  if (!extra_ca_file.empty()) {
    opt(CURLOPT_SSL_CTX_FUNCTION, &add_extra_ca);
    opt(CURLOPT_SSL_CTX_DATA, static_cast<void*>(const_cast<std::string*>(&extra_ca_file)));
  }
  const std::optional<ProxyConfig>& config = proxy.config();
  // An empty proxy string makes libcurl use no proxy instead of reading the environment, and the
  // empty NOPROXY likewise overrides the environment's exclusion list.
  opt(CURLOPT_PROXY, config ? config->address.c_str() : "");
  if (config && config->user) opt(CURLOPT_PROXYUSERNAME, config->user->c_str());
  if (config && config->password) opt(CURLOPT_PROXYPASSWORD, config->password->c_str());
  opt(CURLOPT_NOPROXY, "");
  return set;
}

}  // namespace plx::platform::curl
