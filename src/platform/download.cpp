#include "platform/download.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/curl_common.h"
#include "platform/curl_transport.h"
#include "platform/env.h"
#include "platform/proxy.h"

namespace plx::platform {

namespace {

using curl::builder_error;
using curl::failure;
using curl::shown_url;
using curl::SigpipeBlock;
using curl::status_of;

// What the callbacks see of one transfer. The callbacks are C functions called
// by libcurl: nothing in them may throw.
struct Download {
  std::size_t limit = 0;
  std::string body;
  uint16_t status = 0;          // of the latest head
  bool head_seen = false;       // at least one head has arrived
  bool final_head = false;      // the head of a response that is not followed further has arrived
  bool error_status = false;    // stopped after a head with a status of 400 to 599
  bool exceeded = false;        // stopped: more body than the limit
  bool out_of_memory = false;   // stopped: the body could not be kept
};

size_t on_download_header(char* data, size_t size, size_t count, void* user) noexcept {
  auto* transfer = static_cast<Download*>(user);
  const size_t length = size * count;
  std::string_view line(data, length);
  if (line.starts_with("HTTP/")) {
    transfer->status = status_of(line);
    transfer->head_seen = true;
    return length;
  }
  if (line == "\r\n" || line == "\n") {
    // The end of a head. libcurl follows no redirect from an error status, so
    // this head is the final one: its body is of no use.
    if (transfer->status >= 400 && transfer->status <= 599) {
      transfer->error_status = true;
      return 0;
    }
    const bool interim = transfer->status < 200;
    const bool redirect = transfer->status >= 300 && transfer->status <= 399;
    transfer->final_head = !interim && !redirect;
  }
  return length;
}

size_t on_download_body(char* data, size_t size, size_t count, void* user) noexcept {
  auto* transfer = static_cast<Download*>(user);
  const size_t length = size * count;
  if (length > transfer->limit - transfer->body.size()) {
    transfer->exceeded = true;
    return length == 0 ? 1 : 0;
  }
  try {
    transfer->body.append(data, length);
  } catch (...) {
    transfer->out_of_memory = true;
    return length == 0 ? 1 : 0;
  }
  return length;
}

// Called by libcurl while a transfer goes on, also while nothing arrives;
// non-zero ends the transfer.
int on_download_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) noexcept {
  const auto* stop = static_cast<const volatile std::sig_atomic_t*>(user);
  return *stop != 0 ? 1 : 0;
}

}  // namespace

struct Downloader::State {
  CURL* handle = nullptr;
  DownloadSettings settings;

  ~State() {
    if (handle != nullptr) {
      SigpipeBlock block;  // closing a TLS connection writes to the socket
      curl_easy_cleanup(handle);
    }
  }
};

Downloader::Downloader(std::unique_ptr<State> state) : state_(std::move(state)) {}
Downloader::Downloader(Downloader&&) noexcept = default;
Downloader& Downloader::operator=(Downloader&&) noexcept = default;
Downloader::~Downloader() = default;

Result<Downloader> Downloader::make(DownloadSettings settings) {
  if (Status<> init = http_global_init(); !init) return builder_error(init.error().joined());
  if (settings.connect_timeout.count() <= 0) return builder_error("time limits must be positive");
  if (settings.max_redirects < 0) return builder_error("the redirect limit must not be negative");
  if (!settings.extra_ca_file.empty()) {
    std::FILE* file = std::fopen(settings.extra_ca_file.c_str(), "rb");
    if (file == nullptr) return builder_error("could not read the CA file " + settings.extra_ca_file);
    std::fclose(file);
  }
  auto state = std::make_unique<State>();
  state->handle = curl_easy_init();
  if (state->handle == nullptr) return builder_error("could not create an HTTP handle");
  state->settings = std::move(settings);
  return Downloader(std::move(state));
}

Result<DownloadResponse> Downloader::get(const std::string& url, std::size_t byte_limit,
                                         std::chrono::milliseconds time_limit) {
  const DownloadSettings& settings = state_->settings;
  if (time_limit.count() <= 0) return builder_error("time limits must be positive");
  if (settings.https_only ? !url.starts_with("https://") : !(url.starts_with("http://") || url.starts_with("https://")))
    return builder_error("URL scheme is not allowed");

  CURL* handle = state_->handle;
  Download transfer;
  transfer.limit = byte_limit;
  char error_buffer[CURL_ERROR_SIZE] = {};
  auto proxy = curl::CheckedProxy::for_url(url);
  if (!proxy.ok()) return proxy.error();
  const char* protocols = settings.https_only ? "https" : "http,https";

  curl_easy_reset(handle);
  bool set = true;
  const auto opt = [&](CURLoption option, auto value) { set = set && curl_easy_setopt(handle, option, value) == CURLE_OK; };
  opt(CURLOPT_ERRORBUFFER, error_buffer);
  opt(CURLOPT_NOSIGNAL, 1L);
  opt(CURLOPT_URL, url.c_str());
  opt(CURLOPT_PROTOCOLS_STR, protocols);
  opt(CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  opt(CURLOPT_FOLLOWLOCATION, settings.max_redirects > 0 ? 1L : 0L);
  opt(CURLOPT_MAXREDIRS, settings.max_redirects);
  opt(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  opt(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings.connect_timeout.count()));
  opt(CURLOPT_TIMEOUT_MS, static_cast<long>(time_limit.count()));
  set = set && curl::set_peer_options(handle, choose_trust_store(process_env()), settings.extra_ca_file, *proxy);
  opt(CURLOPT_HTTPGET, 1L);
  opt(CURLOPT_HEADERFUNCTION, &on_download_header);
  opt(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
  opt(CURLOPT_WRITEFUNCTION, &on_download_body);
  opt(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));
  if (settings.stop != nullptr) {
    opt(CURLOPT_XFERINFOFUNCTION, &on_download_progress);
    opt(CURLOPT_XFERINFODATA, const_cast<void*>(static_cast<const volatile void*>(settings.stop)));
    opt(CURLOPT_NOPROGRESS, 0L);
  }
  if (!set) return builder_error("the HTTP library refused a request setting");

  const auto started = std::chrono::steady_clock::now();
  CURLcode code;
  {
    SigpipeBlock block;
    code = curl_easy_perform(handle);
  }
  const auto elapsed = std::chrono::steady_clock::now() - started;
  const char* effective = nullptr;
  curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &effective);
  std::string final_url = effective != nullptr ? effective : url;
  curl_off_t connected_after = 0;
  curl_easy_getinfo(handle, CURLINFO_CONNECT_TIME_T, &connected_after);
  curl_easy_reset(handle);

  if (settings.stop != nullptr && *settings.stop != 0) return Failure("interrupted");
  if (transfer.error_status) return DownloadResponse{transfer.status, std::move(final_url), {}};
  if (transfer.exceeded) return Failure("response exceeded the size limit");
  if (transfer.out_of_memory) return failure("error reading response body from url (" + shown_url(final_url) + ")", "out of memory");
  // Once connected only the whole transfer's limit is left to run out (the
  // library's clock may call it a moment before ours does); before that, the
  // connection's own limit is told apart by the time taken.
  if (code == CURLE_OPERATION_TIMEDOUT && (connected_after > 0 || elapsed >= time_limit)) return Failure("timed out");
  if (code != CURLE_OK) {
    const std::string cause = curl::description(code, error_buffer);
    if (transfer.final_head) return failure("error reading response body from url (" + shown_url(final_url) + ")", cause);
    if (code == CURLE_TOO_MANY_REDIRECTS || (transfer.head_seen && code == CURLE_UNSUPPORTED_PROTOCOL))
      return failure("error following redirect for url (" + shown_url(final_url) + ")", cause);
    if (code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) return builder_error(cause);
    return failure("error sending request for url (" + shown_url(final_url) + ")", cause);
  }
  return DownloadResponse{transfer.status, std::move(final_url), std::move(transfer.body)};
}

}  // namespace plx::platform
