// Issue edits from a JSON document: issue edit and issue edit-comment. The
// document is decoded into the request record and the record is written again
// for the request, so keys it does not know never reach the service.

#include "api/request/operations.h"
#include "commands/branches.h"
#include "commands/print.h"
#include "service/inputs.h"

namespace plx::commands {

namespace {

// Reads the --input document (a file, or standard input for "-") and decodes
// it as T. A decoding failure is the reader's message with its position.
template <class T>
Result<T> read_document(const std::string& input) {
  auto bytes = service::read_input(input);
  if (!bytes) return std::move(bytes).error();
  auto record = api::read_json<T>(*bytes);
  if (!record) return Failure(record.error().to_string());
  return std::move(record).value();
}

}  // namespace

Status<> run_issue_edit(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueEdit>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto edit = read_document<api::EditIssue>(args.input);
  if (!edit) return std::move(edit).error();
  auto request = api::issue_edit_new(context.client);
  request = api::issue_edit_owner(std::move(request), std::move(repo->owner));
  request = api::issue_edit_repo(std::move(request), std::move(repo->repo));
  request = api::issue_edit_number(std::move(request), args.number);
  request = api::issue_edit_body(std::move(request), std::move(edit).value());
  return send_and_print(std::move(request), api::issue_edit_send, context.output);
}

Status<> run_issue_edit_comment(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueEditComment>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto comment = read_document<api::NewComment>(args.input);
  if (!comment) return std::move(comment).error();
  auto request = api::issue_comment_edit_new(context.client);
  request = api::issue_comment_edit_owner(std::move(request), std::move(repo->owner));
  request = api::issue_comment_edit_repo(std::move(request), std::move(repo->repo));
  request = api::issue_comment_edit_number(std::move(request), args.number);
  request = api::issue_comment_edit_comment_id(std::move(request), args.comment_id);
  request = api::issue_comment_edit_body(std::move(request), std::move(comment).value());
  return send_and_print(std::move(request), api::issue_comment_edit_send, context.output);
}

}  // namespace plx::commands
