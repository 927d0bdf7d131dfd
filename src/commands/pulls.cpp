// Pull request commands: pr list, view, checks, create, merge and diff.

#include "commands/handlers.h"

namespace plx::commands {

Status<> run_pr_list(cli::PullList&, HandlerContext&) {
  return Failure("the command 'pr list' is not available yet");
}

Status<> run_pr_view(cli::PullView&, HandlerContext&) {
  return Failure("the command 'pr view' is not available yet");
}

Status<> run_pr_checks(cli::PullChecks&, HandlerContext&) {
  return Failure("the command 'pr checks' is not available yet");
}

Status<> run_pr_create(cli::PullCreate&, HandlerContext&) {
  return Failure("the command 'pr create' is not available yet");
}

Status<> run_pr_merge(cli::PullMerge&, HandlerContext&) {
  return Failure("the command 'pr merge' is not available yet");
}

Status<> run_pr_diff(cli::PullDiff&, HandlerContext&) {
  return Failure("the command 'pr diff' is not available yet");
}

}  // namespace plx::commands
