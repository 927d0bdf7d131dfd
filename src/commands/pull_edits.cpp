// Pull request edit and transition: pr transition and pr edit.

#include "commands/handlers.h"

namespace plx::commands {

Status<> run_pr_transition(cli::PullTransition&, HandlerContext&) {
  return Failure("the command 'pr transition' is not available yet");
}

Status<> run_pr_edit(cli::PullEdit&, HandlerContext&) {
  return Failure("the command 'pr edit' is not available yet");
}

}  // namespace plx::commands
