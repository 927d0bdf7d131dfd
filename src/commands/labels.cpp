// Label commands: issue labels, issue create-label. The service's answers are
// untyped objects, printed as they come with their keys sorted.

#include "api/request/operations.h"
#include "api/value_bodies.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

Status<> run_issue_labels(cli::IssueLabels& args, HandlerContext& context) {
  auto request = repository_request<api::ops::LabelList>(context, args.repository);
  if (!request) return std::move(request).error();
  return send_and_print(std::move(*request), api::label_list_send, context.output);
}

Status<> run_issue_create_label(cli::IssueCreateLabel& args, HandlerContext& context) {
  auto request = repository_request<api::ops::LabelCreate>(context, args.repository);
  if (!request) return std::move(request).error();
  // The three texts go to the service unchanged: no length, pattern or colour rule.
  auto body = api::label_create_body_from_options(std::move(args.name), std::move(args.color),
                                                  std::move(args.description));
  if (!body) return Failure(std::move(body).error());
  return send_and_print(api::label_create_body(std::move(*request), std::move(body).value()), api::label_create_send,
                        context.output);
}

}  // namespace plx::commands
