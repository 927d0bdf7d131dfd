// Issue commands: issue list, view, create, comment, close and reopen. Each
// makes one request on its repository and prints the answer.

#include "api/request/operations.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

Status<> run_issue_list(cli::IssueList& args, HandlerContext& context) {
  // A malformed repository argument fails here, before any field is set or anything is sent.
  auto request = repository_request<api::ops::IssueList>(context, args.repository);
  if (!request) return std::move(request).error();
  // The search text is set only when given. The state is then mapped: ListState::All asks for
  // every issue, and any other value asks for open ones.
  if (args.search) *request = api::issue_list_q(std::move(*request), std::move(*args.search));
  *request = api::issue_list_state(std::move(*request), args.state == cli::ListState::All ? api::IssueListState::all
                                                                                          : api::IssueListState::open);
  return send_and_print(std::move(*request), api::issue_list_send, context.output);
}

Status<> run_issue_view(cli::IssueView& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueView>(context, args.repository);
  if (!request) return std::move(request).error();
  *request = api::issue_view_number(std::move(*request), args.number);
  // The comments_before value goes on the request only when the option was given.
  if (args.comments_before) *request = api::issue_view_comments_before(std::move(*request), *args.comments_before);
  return send_and_print(std::move(*request), api::issue_view_send, context.output);
}

Status<> run_issue_create(cli::IssueCreate& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueCreate>(context, args.repository);
  if (!request) return std::move(request).error();
  // The title's length is the body builder's rule: a failure surfaces when the
  // request is sent, and nothing goes on the wire.
  auto body = api::new_issue_builder_default();
  // Title and body are moved out of the argument record, so args holds neither once the request is
  // built.
  body = api::new_issue_builder_title(std::move(body), std::move(args.title));
  body = api::new_issue_builder_body(std::move(body), std::move(args.body));
  return send_and_print(api::issue_create_body(std::move(*request), std::move(body)), api::issue_create_send,
                        context.output);
}

// The body is taken from the record as parsed; by now the body step and the attachment step have
// already rewritten it.
Status<> run_issue_comment(cli::IssueComment& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueComment>(context, args.repository);
  if (!request) return std::move(request).error();
  auto body = api::new_comment_builder_default();
  // An absent body is sent as empty text rather than left unset.
  body = api::new_comment_builder_body(std::move(body), std::move(args.body).value_or(std::string()));
  *request = api::issue_comment_number(std::move(*request), args.number);
  return send_and_print(api::issue_comment_body(std::move(*request), std::move(body)), api::issue_comment_send,
                        context.output);
}

// Closing takes only the issue number; the request carries no body.
Status<> run_issue_close(cli::IssueClose& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueClose>(context, args.repository);
  if (!request) return std::move(request).error();
  return send_and_print(api::issue_close_number(std::move(*request), args.number), api::issue_close_send,
                        context.output);
}

// Same shape as close: only the issue number is set before sending.
Status<> run_issue_reopen(cli::IssueReopen& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueReopen>(context, args.repository);
  if (!request) return std::move(request).error();
  return send_and_print(api::issue_reopen_number(std::move(*request), args.number), api::issue_reopen_send,
                        context.output);
}

}  // namespace plx::commands
