#pragma once

// A scripted HTTP server on 127.0.0.1 with an ephemeral port, on raw sockets,
// for tests that must see the exact bytes a client puts on the wire. Plain or
// TLS (with a throwaway certificate made by the openssl command at test time).
// Header-only so that any test executable can use it.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/scratch_dir.h"

namespace plx::test {

// A self-signed certificate for "localhost" and 127.0.0.1 with its key, in a
// temporary folder that goes away with the value.
class TestCertificate {
 public:
  TestCertificate() : cert_(dir_.file("cert.pem")), key_(dir_.file("key.pem")) {
    const std::string command =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1"
        " -subj /CN=localhost -addext subjectAltName=DNS:localhost,IP:127.0.0.1"
        " -keyout '" + key_ + "' -out '" + cert_ + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
  }
  const std::string& cert_file() const { return cert_; }
  const std::string& key_file() const { return key_; }

 private:
  ScratchDir dir_{"plx-cert"};
  std::string cert_, key_;
};

// One accepted connection, handed to the server's script.
class FakeConnection {
 public:
  FakeConnection(int fd, SSL* ssl, std::function<void(std::string)> record)
      : fd_(fd), ssl_(ssl), record_(std::move(record)) {}

  // Reads one request: its head through the blank line and then as many body
  // bytes as Content-Length says. Records and returns the raw bytes; empty when
  // the peer closed the connection or nothing came within `timeout_ms`.
  std::string read_request(int timeout_ms = 5000) {
    set_timeout(timeout_ms);
    size_t head_end;
    while ((head_end = pending_.find("\r\n\r\n")) == std::string::npos)
      if (!fill()) return {};
    head_end += 4;
    const size_t wanted = head_end + content_length(pending_.substr(0, head_end));
    while (pending_.size() < wanted)
      if (!fill()) return {};
    std::string request = pending_.substr(0, wanted);
    pending_.erase(0, wanted);
    record_(request);
    return request;
  }

  void write(std::string_view bytes) {
    while (!bytes.empty()) {
      const long n = ssl_ != nullptr ? SSL_write(ssl_, bytes.data(), static_cast<int>(bytes.size()))
                                     : ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
  }

  // Waits until the peer closes the connection (or `timeout_ms` passes),
  // discarding whatever it sends meanwhile.
  void wait_for_close(int timeout_ms) {
    set_timeout(timeout_ms);
    while (fill()) pending_.clear();
  }

  // Ends the connection at once with a reset, without a TLS close.
  void reset() {
    const linger hard{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    ::shutdown(fd_, SHUT_RDWR);
    reset_ = true;
  }
  bool was_reset() const { return reset_; }

 private:
  static size_t content_length(const std::string& head) {
    size_t pos = 0;
    while ((pos = head.find("\r\n", pos)) != std::string::npos) {
      pos += 2;
      static constexpr std::string_view kName = "content-length:";
      if (head.size() - pos < kName.size()) break;
      bool match = true;
      for (size_t i = 0; i < kName.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(head[pos + i])) != kName[i]) match = false;
      if (match) return std::stoul(head.substr(pos + kName.size()));
    }
    return 0;
  }

  void set_timeout(int timeout_ms) {
    timeval tv{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }

  bool fill() {
    char buffer[65536];
    const long n = ssl_ != nullptr ? SSL_read(ssl_, buffer, sizeof buffer) : ::recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<size_t>(n));
    return true;
  }

  int fd_;
  SSL* ssl_;
  std::function<void(std::string)> record_;
  std::string pending_;
  bool reset_ = false;
};

class FakeHttpServer {
 public:
  // Called once per accepted connection, one connection after another.
  using Script = std::function<void(FakeConnection&)>;

  explicit FakeHttpServer(Script script, const TestCertificate* tls = nullptr) : script_(std::move(script)) {
    if (tls != nullptr) {
      ctx_ = SSL_CTX_new(TLS_server_method());
      if (ctx_ == nullptr || SSL_CTX_use_certificate_file(ctx_, tls->cert_file().c_str(), SSL_FILETYPE_PEM) != 1 ||
          SSL_CTX_use_PrivateKey_file(ctx_, tls->key_file().c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("could not set up the TLS server");
    }
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 8) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
      throw std::runtime_error("could not listen on 127.0.0.1");
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  FakeHttpServer(const FakeHttpServer&) = delete;
  FakeHttpServer& operator=(const FakeHttpServer&) = delete;
  ~FakeHttpServer() {
    stop_ = true;
    {
      // Wake a script that still waits on a connection the client keeps open.
      std::lock_guard lock(mutex_);
      if (active_fd_ >= 0) ::shutdown(active_fd_, SHUT_RDWR);
    }
    thread_.join();
    ::close(listener_);
    if (ctx_ != nullptr) SSL_CTX_free(ctx_);
  }

  uint16_t port() const { return port_; }
  // "http://127.0.0.1:PORT" (or https) followed by `path`.
  std::string url(std::string_view path) const {
    return std::string(ctx_ != nullptr ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  int connections() const { return connections_; }
  int failed_handshakes() const { return failed_handshakes_; }

 private:
  void serve() {
    // A client that goes away must not end the test process while we write.
    sigset_t pipe_only;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, nullptr);

    while (!stop_) {
      pollfd waiting{listener_, POLLIN, 0};
      if (::poll(&waiting, 1, 20) <= 0) continue;
      const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      ++connections_;
      SSL* ssl = nullptr;
      if (ctx_ != nullptr) {
        timeval tv{5, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        ssl = SSL_new(ctx_);
        SSL_set_fd(ssl, fd);
        if (SSL_accept(ssl) != 1) {
          ++failed_handshakes_;
          ERR_clear_error();
          SSL_free(ssl);
          ::close(fd);
          continue;
        }
      }
      FakeConnection connection(fd, ssl, [this](std::string request) {
        std::lock_guard lock(mutex_);
        requests_.push_back(std::move(request));
      });
      {
        std::lock_guard lock(mutex_);
        active_fd_ = fd;
      }
      if (!stop_) script_(connection);
      {
        std::lock_guard lock(mutex_);
        active_fd_ = -1;
      }
      if (ssl != nullptr) {
        if (!connection.was_reset()) SSL_shutdown(ssl);
        ERR_clear_error();
        SSL_free(ssl);
      }
      ::close(fd);
    }
  }

  Script script_;
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::atomic<int> failed_handshakes_{0};
  mutable std::mutex mutex_;
  int active_fd_ = -1;
  std::vector<std::string> requests_;
};

// A script that answers every request of a connection with `response`
// (a complete raw HTTP response) until the client closes it.
inline FakeHttpServer::Script answer_with(std::string response) {
  return [response = std::move(response)](FakeConnection& connection) {
    while (!connection.read_request(2000).empty()) connection.write(response);
  };
}

}  // namespace plx::test
