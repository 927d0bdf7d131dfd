#include "platform/curl_transport.h"

#include <curl/curl.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <pthread.h>
#include <signal.h>

#include <dirent.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/ascii.h"
#include "platform/curl_common.h"
#include "platform/proxy.h"

namespace plx::platform {

namespace {

using curl::builder_error;
using curl::failure;
using curl::SigpipeBlock;
using curl::status_of;
using curl::wipe;

bool is_token_char(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!is_token_char(c)) return false;
  return true;
}

bool is_safe_value(std::string_view value) {
  return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

template <class Headers>
bool has_header(const Headers& headers, std::string_view name) {
  for (const HttpHeader& h : headers)
    if (ascii_iequals(h.name, name)) return true;
  return false;
}

std::optional<std::string> check_header(const HttpHeader& header) {
  if (!is_token(header.name)) return "invalid header name";
  if (!is_safe_value(header.value)) return "invalid value for header " + header.name;
  return std::nullopt;
}

// The header list of one request. Entries are wiped before they are freed,
// since one of them may carry a credential.
class HeaderList {
 public:
  HeaderList() = default;
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  ~HeaderList() {
    for (curl_slist* item = list_; item != nullptr; item = item->next)
      if (item->data != nullptr) OPENSSL_cleanse(item->data, std::char_traits<char>::length(item->data));
    curl_slist_free_all(list_);
  }

  bool add(const std::string& line) {
    curl_slist* grown = curl_slist_append(list_, line.c_str());
    if (grown == nullptr) return false;
    list_ = grown;
    return true;
  }
  // "Name: value"; an empty value needs libcurl's "Name;" form to be sent at all.
  bool add(const HttpHeader& header) {
    std::string line = header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    const bool ok = add(line);
    wipe(line);
    return ok;
  }
  curl_slist* get() const { return list_; }

 private:
  curl_slist* list_ = nullptr;
};

// What the callbacks collect during one transfer.
struct Transfer {
  HttpResponse response;
  const std::function<bool(uint16_t)>* read_body = nullptr;  // from the request
  uint16_t status = 0;         // of the current head
  bool interim = false;        // the current head belongs to a 1xx response
  bool head_complete = false;  // the head of the final response has arrived
  bool body_skipped = false;   // the transfer was stopped after the head on purpose
  bool expect_body = true;     // false for HEAD: a Content-Length announces no body
  bool too_large = false;      // stopped: the body is larger than kMaxResponseBody
  // An exception raised in a callback. It must not unwind through libcurl's C
  // frames: the callback stops the transfer and the exception is thrown again
  // once curl_easy_perform has returned.
  std::exception_ptr exception;
};

// The announced length of the body (Content-Length of the final head), if any.
std::optional<uint64_t> announced_length(const HttpResponse& response) {
  for (const auto& [name, value] : response.headers) {
    if (!ascii_iequals(name, "content-length")) continue;
    if (value.empty()) return std::nullopt;
    uint64_t length = 0;
    for (char c : value) {
      if (c < '0' || c > '9') return std::nullopt;
      // Saturates: a length too large for 64 bits is still too large.
      length = length > (UINT64_MAX - 9) / 10 ? UINT64_MAX : length * 10 + static_cast<uint64_t>(c - '0');
    }
    return length;
  }
  return std::nullopt;
}

std::string_view trim_ows(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

size_t take_header(Transfer* transfer, char* data, size_t length) {
  std::string_view line(data, length);
  if (line.ends_with("\n")) line.remove_suffix(1);
  if (line.ends_with("\r")) line.remove_suffix(1);

  if (line.starts_with("HTTP/")) {
    // A new head (after an interim 1xx response) replaces what came before.
    transfer->response.headers.clear();
    transfer->head_complete = false;
    transfer->status = status_of(line);
    transfer->interim = transfer->status >= 100 && transfer->status < 200;
    return length;
  }
  if (transfer->head_complete) return length;  // trailers of a chunked body
  if (line.empty()) {
    if (transfer->interim) return length;
    transfer->head_complete = true;
    if (transfer->read_body != nullptr && *transfer->read_body && !(*transfer->read_body)(transfer->status)) {
      transfer->body_skipped = true;
      return 0;  // stops the transfer here
    }
    const bool no_body = !transfer->expect_body || transfer->status == 204 || transfer->status == 304;
    if (const std::optional<uint64_t> announced = no_body ? std::nullopt : announced_length(transfer->response)) {
      if (*announced > kMaxResponseBody) {
        transfer->too_large = true;
        return 0;
      }
      transfer->response.body.reserve(static_cast<size_t>(*announced));
    }
    return length;
  }
  auto& headers = transfer->response.headers;
  if ((line.front() == ' ' || line.front() == '\t') && !headers.empty()) {
    // Obsolete line folding: the line continues the previous value.
    std::string& value = headers.back().second;
    const std::string_view more = trim_ows(line);
    if (!more.empty()) {
      if (!value.empty()) value += ' ';
      value += more;
    }
    return length;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return length;
  headers.emplace_back(std::string(line.substr(0, colon)), std::string(trim_ows(line.substr(colon + 1))));
  return length;
}

size_t take_body(Transfer* transfer, const char* data, size_t length) {
  std::string& body = transfer->response.body;
  if (length > kMaxResponseBody - body.size()) {
    transfer->too_large = true;
    return 0;
  }
  if (body.size() + length > body.capacity()) {
    // Grow by doubling, but never past the limit.
    body.reserve(std::min<size_t>(std::max(body.capacity() * 2, body.size() + length), kMaxResponseBody));
  }
  body.append(data, length);
  return length;
}

// The libcurl callbacks: any exception is kept for later and stops the transfer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  try {
    return take_header(transfer, data, size * count);
  } catch (...) {
    transfer->exception = std::current_exception();
    return 0;
  }
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  try {
    return take_body(transfer, data, size * count);
  } catch (...) {
    transfer->exception = std::current_exception();
    return 0;
  }
}

// "8 hex digits.N": a certificate entry of a hashed directory (".rN" are CRLs).
bool is_hashed_certificate_name(std::string_view name) {
  if (name.size() < 10 || name[8] != '.') return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (i < 8 && !((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    if (i > 8 && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

bool has_hashed_certificates(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return false;
  bool found = false;
  while (const dirent* entry = readdir(dir)) {
    if (is_hashed_certificate_name(entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

// True when `name` leads to something (links followed) whose type is not
// `type` (S_IFDIR, S_IFREG, ...); false when it leads nowhere.
bool is_there_but_not(const std::string& name, mode_t type) {
  struct stat info {};
  return ::stat(name.c_str(), &info) == 0 && (info.st_mode & S_IFMT) != type;
}

// True when both names lead to the same file, links followed.
bool same_file(const char* a, const char* b) {
  struct stat first {};
  struct stat second {};
  return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// The reason given when a body is refused for its size.
std::string too_large_reason() {
  return "the response body is larger than the limit of 64 MiB (" + std::to_string(kMaxResponseBody) + " bytes)";
}

// True when `url` starts with "http://" or "https://" (in any case).
bool is_http_url(std::string_view url) {
  const size_t sep = url.find("://");
  if (sep == std::string_view::npos) return false;
  const std::string_view scheme = url.substr(0, sep);
  return ascii_iequals(scheme, "http") || ascii_iequals(scheme, "https");
}

class CurlTransport final : public HttpTransport {
 public:
  CurlTransport(CURL* handle, HttpClientSettings settings, TrustStore trust)
      : handle_(handle), settings_(std::move(settings)), trust_(std::move(trust)) {}
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  ~CurlTransport() override {
    {
      SigpipeBlock block;  // closing a TLS connection writes to the socket
      curl_easy_cleanup(handle_);
    }
    for (HttpHeader& header : settings_.default_headers)
      if (header.sensitive) wipe(header.value);
  }

  Result<HttpResponse> send(const HttpRequest& request) override {
    if (!is_token(request.method)) return builder_error("invalid HTTP method");
    if (!is_http_url(request.url)) return builder_error("URL scheme is not http or https");
    for (const HttpHeader& header : request.headers)
      if (auto problem = check_header(header)) return builder_error(*problem);

    HeaderList headers;
    bool listed = true;
    for (const HttpHeader& header : settings_.default_headers)
      if (!has_header(request.headers, header.name)) listed = listed && headers.add(header);
    for (const HttpHeader& header : request.headers) listed = listed && headers.add(header);
    // Headers that libcurl would add on its own unless told otherwise.
    for (std::string_view name : {"Accept", "Content-Type", "Expect", "Proxy-Connection"})
      if (!has_header(request.headers, name) && !has_header(settings_.default_headers, name))
        listed = listed && headers.add(std::string(name) + ":");
    if (!listed) return builder_error("out of memory");

    auto proxy = curl::CheckedProxy::for_url(request.url);
    if (!proxy.ok()) return proxy.error();

    Transfer transfer;
    transfer.read_body = &request.read_body;
    transfer.expect_body = request.method != "HEAD";
    char error_buffer[CURL_ERROR_SIZE] = {};

    curl_easy_reset(handle_);
    bool set = true;
    const auto opt = [&](CURLoption option, auto value) { set = set && curl_easy_setopt(handle_, option, value) == CURLE_OK; };
    opt(CURLOPT_ERRORBUFFER, error_buffer);
    opt(CURLOPT_NOSIGNAL, 1L);
    opt(CURLOPT_URL, request.url.c_str());
    opt(CURLOPT_PATH_AS_IS, 1L);
    opt(CURLOPT_PROTOCOLS_STR, "http,https");
    opt(CURLOPT_FOLLOWLOCATION, 0L);
    opt(CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    opt(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connect_timeout.count()));
    opt(CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.total_timeout.count()));
    set = set && curl::set_peer_options(handle_, trust_, settings_.extra_ca_file, *proxy);
    opt(CURLOPT_HEADEROPT, static_cast<long>(CURLHEADER_SEPARATE));
    opt(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    if (!settings_.user_agent.empty()) opt(CURLOPT_USERAGENT, settings_.user_agent.c_str());
    opt(CURLOPT_HTTPHEADER, headers.get());
    opt(CURLOPT_HEADERFUNCTION, &on_header);
    opt(CURLOPT_HEADERDATA, static_cast<void*>(&transfer));
    opt(CURLOPT_WRITEFUNCTION, &on_body);
    opt(CURLOPT_WRITEDATA, static_cast<void*>(&transfer));

    const std::string& method = request.method;
    if (method == "HEAD") {
      opt(CURLOPT_NOBODY, 1L);
    } else if (method == "GET" && !request.body) {
      opt(CURLOPT_HTTPGET, 1L);
    } else {
      const bool body_expected = method == "POST" || method == "PUT" || method == "PATCH";
      if (request.body || body_expected) {
        static const char kNothing[] = "";
        const std::string* body = request.body ? &*request.body : nullptr;
        opt(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body ? body->size() : 0));
        opt(CURLOPT_POSTFIELDS, body ? body->data() : kNothing);
      } else {
        opt(CURLOPT_HTTPGET, 1L);
      }
      if (method != "POST") opt(CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (!set) return builder_error("the HTTP library refused a request setting");

    CURLcode code;
    {
      SigpipeBlock block;
      code = curl_easy_perform(handle_);
    }
    long status = 0;
    curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &status);
    long request_size = 0;
    curl_easy_getinfo(handle_, CURLINFO_REQUEST_SIZE, &request_size);
    // Nothing of this request stays behind in the handle (the kept connection does).
    curl_easy_reset(handle_);
    if (transfer.exception) std::rethrow_exception(transfer.exception);

    if (code != CURLE_OK && !transfer.body_skipped) {
      const std::string cause = transfer.too_large ? too_large_reason() : curl::description(code, error_buffer);
      // libcurl gives these codes both for a URL it cannot use and for an
      // answer it cannot read ("Unsupported HTTP version in response"); only
      // the first is a fault of the request, and then nothing was sent.
      if ((code == CURLE_URL_MALFORMAT || code == CURLE_UNSUPPORTED_PROTOCOL) && request_size == 0 && status == 0)
        return builder_error(cause);
      if (transfer.head_complete) {
        auto detail = std::make_shared<HttpBodyFailure>();
        detail->status = static_cast<uint16_t>(status);
        detail->headers = std::move(transfer.response.headers);
        return Failure({"error reading response body from url (" + curl::shown_url(request.url) + ")", cause}, std::move(detail));
      }
      return failure("error sending request for url (" + curl::shown_url(request.url) + ")", cause);
    }
    if (transfer.body_skipped) transfer.response.body.clear();
    transfer.response.status = static_cast<uint16_t>(status);
    return std::move(transfer.response);
  }

 private:
  CURL* handle_;
  HttpClientSettings settings_;
  TrustStore trust_;
};

}  // namespace

TrustStore choose_trust_store(const EnvLookup& env) {
  const std::optional<std::string> dirs = env(X509_get_default_cert_dir_env());
  const std::string listed = dirs ? *dirs : std::string(X509_get_default_cert_dir());
  // Entries that are there but are not directories are left out.
  std::string path;
  bool hashed = false;
  for (size_t start = 0; start <= listed.size();) {
    const size_t end = std::min(listed.find(':', start), listed.size());
    const std::string entry = listed.substr(start, end - start);
    start = end + 1;
    if (entry.empty() || is_there_but_not(entry, S_IFDIR)) continue;
    if (!path.empty()) path += ':';
    path += entry;
    hashed = hashed || has_hashed_certificates(entry);
  }
  const std::optional<std::string> named = env(X509_get_default_cert_file_env());
  const std::string file = named ? *named : std::string();
  // A FIFO, a directory or a device is never opened as a bundle: reading one
  // could wait for ever or never end.
  const bool unusable = !file.empty() && is_there_but_not(file, S_IFREG);
  TrustStore trust;
  if (hashed) {
    trust.ca_path = path;
    // The system's bundle holds what the directories hold; another file (a
    // company authority, say) is trusted beside them. A name that leads to no
    // readable file adds nothing, as before: the directories still serve.
    if (!file.empty() && !unusable && ::access(file.c_str(), R_OK) == 0 &&
        !same_file(file.c_str(), X509_get_default_cert_file()))
      trust.ca_file = file;
  } else if (unusable) {
    // The one bundle named cannot serve: no authority is trusted, as when it
    // is missing, and every peer is refused.
    trust.none = true;
  } else {
    trust.ca_file = file;
  }
  return trust;
}

Status<> http_global_init() {
  static const std::optional<std::string> problem = []() -> std::optional<std::string> {
    const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    if (code != CURLE_OK) return std::string(curl_easy_strerror(code));
    return std::nullopt;
  }();
  if (problem) return failure("could not initialise the HTTP library", *problem);
  return Ok{};
}

Result<std::shared_ptr<HttpTransport>> make_curl_transport(HttpClientSettings settings) {
  if (Status<> init = http_global_init(); !init) return builder_error(init.error().joined());
  for (const HttpHeader& header : settings.default_headers)
    if (auto problem = check_header(header)) return builder_error(*problem);
  if (!is_safe_value(settings.user_agent)) return builder_error("invalid user agent");
  if (settings.connect_timeout.count() <= 0 || settings.total_timeout.count() <= 0)
    return builder_error("time limits must be positive");
  if (!settings.extra_ca_file.empty()) {
    const curl_version_info_data* info = curl_version_info(CURLVERSION_NOW);
    if (info->ssl_version == nullptr || !std::string_view(info->ssl_version).starts_with("OpenSSL"))
      return builder_error("an extra CA file needs the OpenSSL TLS backend");
    std::FILE* file = std::fopen(settings.extra_ca_file.c_str(), "rb");
    if (file == nullptr) return builder_error("could not read the CA file " + settings.extra_ca_file);
    std::fclose(file);
  }
  CURL* handle = curl_easy_init();
  if (handle == nullptr) return builder_error("could not create an HTTP handle");
  return std::shared_ptr<HttpTransport>(
      std::make_shared<CurlTransport>(handle, std::move(settings), choose_trust_store(process_env())));
}

}  // namespace plx::platform
