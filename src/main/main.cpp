// The program's entry: the hidden self-update word, or one command parsed from
// the command line, run, and its failure reported.

#include <cerrno>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <utility>

#include "cli/cli.h"
#include "commands/dispatch.h"
#include "commands/output.h"
#include "commands/report.h"
#include "platform/console.h"
#include "platform/env.h"
#include "service/credentials.h"

namespace {

constexpr std::string_view kSelfUpdateWord = "__self-update";

// A standard stream that is closed when the program starts keeps its number
// taken, by /dev/null opened the wrong way round: no file, pipe or socket the
// program opens later can land on it (the result document would go into that
// instead), and using the stream still fails as it would have: reading
// standard input, writing standard output or standard error.
void hold_closed_standard_streams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lower numbers are open by now, so this takes `fd` itself.
    const int held = ::open("/dev/null", (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY);
    if (held != fd) {
      plx::platform::internal_failure(std::string("could not hold a closed standard stream: ") +
                                      (held < 0 ? std::strerror(errno) : "unexpected descriptor"));
    }
  }
}

// An exception that escapes is a broken internal check, not a crash: it ends
// the program as an internal failure with its own report and status 101.
[[noreturn]] void on_terminate() {
  std::string what = "internal failure";
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::exception& e) {
      what += ": ";
      what += e.what();
    } catch (...) {
    }
  }
  plx::platform::internal_failure(what);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(on_terminate);
  hold_closed_standard_streams();
  // A closed pipe must show up as a failed write (status 101), never kill us.
  plx::platform::ignore_sigpipe();
  plx::platform::set_process_args(argc, argv);

  // Only the very first argument is examined, byte for byte. Without an update
  // source there is nothing to do; whatever happens, nothing is printed and the
  // status is 0.
  const auto& args = plx::platform::process_args();
  if (args.size() >= 2 && args[1] == kSelfUpdateWord) return 0;

  plx::cli::Cli cli = plx::cli::parse_cli();
  plx::commands::ProcessOutput output;
  plx::service::SystemClientSource clients;
  plx::commands::Environment environment{clients, output};
  auto status = plx::commands::run_command(std::move(cli), environment);
  if (!status) plx::commands::report_error(status.error());
  return 0;
}
