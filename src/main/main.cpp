// The program's entry: the hidden self-update word, or one command parsed from
// the command line, run, and its failure reported.

#include <string>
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

}  // namespace

int main(int argc, char** argv) {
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
