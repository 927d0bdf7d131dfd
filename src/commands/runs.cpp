// Run commands: run list, view and logs.

#include "commands/handlers.h"

namespace plx::commands {

Status<> run_run_list(cli::RunList&, HandlerContext&) {
  return Failure("the command 'run list' is not available yet");
}

Status<> run_run_view(cli::RunView&, HandlerContext&) {
  return Failure("the command 'run view' is not available yet");
}

Status<> run_run_logs(cli::RunLogs&, HandlerContext&) {
  return Failure("the command 'run logs' is not available yet");
}

}  // namespace plx::commands
