// The program's entry: the hidden self-update word, or one command parsed from
// the command line, run, and its failure reported.

#include <exception>
#include <string>
#include <utility>

#include "cli/cli.h"
#include "commands/dispatch.h"
#include "commands/output.h"
#include "commands/report.h"
#include "platform/console.h"
#include "platform/env.h"
#include "platform/files.h"
#include "service/credentials.h"
#include "update/self_update.h"

namespace {

constexpr std::string_view kSelfUpdateWord = "__self-update";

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
  plx::platform::hold_closed_standard_streams();
  // A closed pipe must show up as a failed write (status 101), never kill us.
  plx::platform::ignore_sigpipe();
  plx::platform::set_process_args(argc, argv);

  // Only the very first argument is examined, byte for byte. The routine
  // records its outcome in its status file; whatever it is, nothing is printed
  // and the status is 0. A build without an update source returns at once.
  const auto& args = plx::platform::process_args();
  if (args.size() >= 2 && args[1] == kSelfUpdateWord) {
    try {
      (void)plx::update::self_update();
    } catch (...) {
    }
    return 0;
  }

  // Help, version output and usage errors end the process inside parse_cli.
  plx::cli::Cli cli = plx::cli::parse_cli();
  plx::commands::ProcessOutput output;
  plx::service::SystemClientSource clients;
  plx::commands::RunServices services{clients, output};
  auto status = plx::commands::run_command(std::move(cli), services);
  // A failure is reported and ends the process with status 1 there; only a
  // command that succeeded comes back here.
  if (!status) plx::commands::report_error(status.error());
  return 0;
}
