#pragma once

// Downloads for the self-update: one GET at a time, the whole body kept in
// memory within a byte limit and a time limit. A client of its own, apart from
// the API client: it sends no default headers at all (no credential, no
// idempotency key, no agent marker), follows a few redirects and, for an https
// source, never leaves https.

#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/failure.h"

namespace plx::platform {

struct DownloadSettings {
  // Only https URLs, the one asked for and every redirect target; otherwise
  // http and https.
  bool https_only = false;
  long max_redirects = 3;
  std::chrono::milliseconds connect_timeout{5'000};
  // Extra CA bundle to trust (tests with a throwaway certificate); empty = system trust store only.
  std::string extra_ca_file;
  // When set, a transfer gives up soon after *stop becomes non-zero (a signal
  // handler raises it), with "interrupted".
  const volatile std::sig_atomic_t* stop = nullptr;
};

struct DownloadResponse {
  uint16_t status = 0;
  std::string url;   // where the final response came from, after redirects
  std::string body;  // empty for a status of 400 to 599: such a body is never read
};

// Why a GET did not complete.
//   "timed out"                          the time limit passed first
//   "interrupted"                        the stop flag was raised first
//   "response exceeded the size limit"   more body bytes came than the limit;
//                                        the transfer stops as soon as they arrive
//   "error sending request for url (URL)", "error following redirect for url (URL)",
//   "error reading response body from url (URL)"
//                                        with the HTTP library's description as cause
//                                        (a URL longer than 4 KiB shown cut)
//   "builder error"                      the request could not be formed (a URL
//                                        that is not http or https, or not https
//                                        for an https-only client), with a cause
class Downloader {
 public:
  // A failure gives "builder error" with the reason as its cause.
  static Result<Downloader> make(DownloadSettings settings);

  Downloader(Downloader&&) noexcept;
  Downloader& operator=(Downloader&&) noexcept;
  ~Downloader();

  // GET `url`. A body of exactly `byte_limit` bytes is admitted. A response
  // with a status from 400 to 599 comes back as soon as its head has arrived,
  // with an empty body: the caller decides what it means.
  Result<DownloadResponse> get(const std::string& url, std::size_t byte_limit, std::chrono::milliseconds time_limit);

 private:
  struct State;
  explicit Downloader(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace plx::platform
