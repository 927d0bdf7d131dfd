/*
 * Writes whole texts to the standard streams through raw write calls. Any write failure ends the
 * process at once with status 101, after a best-effort report on standard error.
 */
#include "platform/console.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace plx::platform {

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;  // nothing taken and no reason given: trying again could go on for ever
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

void internal_failure(std::string_view message) {
  std::string report(message);
  report += '\n';
  (void)write_all(STDERR_FILENO, report);
  // _Exit skips atexit handlers and stream flushing, so nothing runs after the report.
  std::_Exit(101);
}

void write_stdout(std::string_view text) {
  if (const int err = write_all(STDOUT_FILENO, text)) {
    internal_failure(std::string("failed printing to stdout: ") + std::strerror(err));
  }
}

void write_stderr(std::string_view text) {
  // When standard error itself fails, internal_failure tries standard error again for its report
  // and ignores that result.
  if (const int err = write_all(STDERR_FILENO, text)) {
    internal_failure(std::string("failed printing to stderr: ") + std::strerror(err));
  }
}

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace plx::platform
