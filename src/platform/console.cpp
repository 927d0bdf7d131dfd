#include "platform/console.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/files.h"

namespace plx::platform {

void internal_failure(std::string_view message) {
  std::string report(message);
  report += '\n';
  (void)write_all(STDERR_FILENO, report);
  std::_Exit(101);
}

void write_stdout(std::string_view text) {
  if (const int err = write_all(STDOUT_FILENO, text)) {
    internal_failure(std::string("failed printing to stdout: ") + std::strerror(err));
  }
}

void write_stderr(std::string_view text) {
  if (const int err = write_all(STDERR_FILENO, text)) {
    internal_failure(std::string("failed printing to stderr: ") + std::strerror(err));
  }
}

void ignore_sigpipe() { std::signal(SIGPIPE, SIG_IGN); }

}  // namespace plx::platform
