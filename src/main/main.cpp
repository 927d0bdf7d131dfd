#include <string>

#include "cli/cli.h"
#include "platform/console.h"
#include "platform/env.h"

int main(int argc, char** argv) {
  plx::platform::set_process_args(argc, argv);
  plx::platform::ignore_sigpipe();
  const auto& args = plx::platform::process_args();
  if (args.size() > 1 && args[1] == "__self-update") return 0;
  const plx::cli::Cli cli = plx::cli::parse_cli();
  plx::platform::write_stderr("error: the command '" + plx::cli::command_path(cli.command) +
                              "' is not available yet\n");
  return 1;
}
