// Issue edits from a JSON document: issue edit and issue edit-comment. The
// document is decoded into the request record and the record is written again
// for the request, so keys it does not know never reach the service.

#include "api/request/operations.h"
#include "commands/documents.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

Status<> run_issue_edit(cli::IssueEdit& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueEdit>(context, args.repository);
  if (!request) return std::move(request).error();
  auto edit = read_document<api::EditIssue>(args.input);
  if (!edit) return std::move(edit).error();
  *request = api::issue_edit_number(std::move(*request), args.number);
  return send_and_print(api::issue_edit_body(std::move(*request), std::move(edit).value()), api::issue_edit_send,
                        context.output);
}

Status<> run_issue_edit_comment(cli::IssueEditComment& args, HandlerContext& context) {
  auto request = repository_request<api::ops::IssueCommentEdit>(context, args.repository);
  if (!request) return std::move(request).error();
  auto comment = read_document<api::NewComment>(args.input);
  if (!comment) return std::move(comment).error();
  *request = api::issue_comment_edit_number(std::move(*request), args.number);
  *request = api::issue_comment_edit_comment_id(std::move(*request), args.comment_id);
  return send_and_print(api::issue_comment_edit_body(std::move(*request), std::move(comment).value()),
                        api::issue_comment_edit_send, context.output);
}

}  // namespace plx::commands
