// Issue commands: issue list, view, create, comment, close and reopen. Each
// splits its repository argument, makes one request and prints the answer.

#include "api/request/operations.h"
#include "commands/branches.h"
#include "commands/print.h"
#include "service/inputs.h"

namespace plx::commands {

Status<> run_issue_list(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueList>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto request = api::issue_list_new(context.client);
  request = api::issue_list_owner(std::move(request), std::move(repo->owner));
  request = api::issue_list_repo(std::move(request), std::move(repo->repo));
  if (args.search) request = api::issue_list_q(std::move(request), std::move(*args.search));
  request = api::issue_list_state(std::move(request), args.state == cli::ListState::All ? api::IssueListState::all
                                                                                        : api::IssueListState::open);
  return send_and_print(std::move(request), api::issue_list_send, context.output);
}

Status<> run_issue_view(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueView>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto request = api::issue_view_new(context.client);
  request = api::issue_view_owner(std::move(request), std::move(repo->owner));
  request = api::issue_view_repo(std::move(request), std::move(repo->repo));
  request = api::issue_view_number(std::move(request), args.number);
  if (args.comments_before) request = api::issue_view_comments_before(std::move(request), *args.comments_before);
  return send_and_print(std::move(request), api::issue_view_send, context.output);
}

Status<> run_issue_create(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueCreate>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  // The title's length is the body builder's rule: a failure surfaces when the
  // request is sent, and nothing goes on the wire.
  auto body = api::new_issue_builder_default();
  body = api::new_issue_builder_title(std::move(body), std::move(args.title));
  body = api::new_issue_builder_body(std::move(body), std::move(args.body));
  auto request = api::issue_create_new(context.client);
  request = api::issue_create_owner(std::move(request), std::move(repo->owner));
  request = api::issue_create_repo(std::move(request), std::move(repo->repo));
  request = api::issue_create_body(std::move(request), std::move(body));
  return send_and_print(std::move(request), api::issue_create_send, context.output);
}

Status<> run_issue_comment(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueComment>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto body = api::new_comment_builder_default();
  body = api::new_comment_builder_body(std::move(body), std::move(args.body).value_or(std::string()));
  auto request = api::issue_comment_new(context.client);
  request = api::issue_comment_owner(std::move(request), std::move(repo->owner));
  request = api::issue_comment_repo(std::move(request), std::move(repo->repo));
  request = api::issue_comment_number(std::move(request), args.number);
  request = api::issue_comment_body(std::move(request), std::move(body));
  return send_and_print(std::move(request), api::issue_comment_send, context.output);
}

Status<> run_issue_close(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueClose>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto request = api::issue_close_new(context.client);
  request = api::issue_close_owner(std::move(request), std::move(repo->owner));
  request = api::issue_close_repo(std::move(request), std::move(repo->repo));
  request = api::issue_close_number(std::move(request), args.number);
  return send_and_print(std::move(request), api::issue_close_send, context.output);
}

Status<> run_issue_reopen(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueReopen>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto request = api::issue_reopen_new(context.client);
  request = api::issue_reopen_owner(std::move(request), std::move(repo->owner));
  request = api::issue_reopen_repo(std::move(request), std::move(repo->repo));
  request = api::issue_reopen_number(std::move(request), args.number);
  return send_and_print(std::move(request), api::issue_reopen_send, context.output);
}

}  // namespace plx::commands
