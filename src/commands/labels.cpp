// Label commands: issue labels, issue create-label. The service's answers are
// untyped objects, printed as they come with their keys sorted.

#include "api/inputs.h"
#include "api/request/operations.h"
#include "commands/branches.h"
#include "commands/print.h"
#include "service/inputs.h"

namespace plx::commands {

Status<> run_issue_labels(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueLabels>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  auto request = api::label_list_new(context.client);
  request = api::label_list_owner(std::move(request), std::move(repo->owner));
  request = api::label_list_repo(std::move(request), std::move(repo->repo));
  return send_and_print(std::move(request), api::label_list_send, context.output);
}

Status<> run_issue_create_label(cli::Commands& command, BranchContext& context) {
  auto& args = args_of<cli::IssueCreateLabel>(command);
  auto repo = service::split_repository(args.repository);
  if (!repo) return std::move(repo).error();
  // The three texts go to the service unchanged: no length, pattern or colour rule.
  api::JsonValue fields = api::JsonObject{};
  fields["name"] = std::move(args.name);
  fields["color"] = std::move(args.color);
  fields["description"] = std::move(args.description);
  auto body = api::label_create_body_from_value(fields);
  if (!body) return Failure(std::move(body).error());
  auto request = api::label_create_new(context.client);
  request = api::label_create_owner(std::move(request), std::move(repo->owner));
  request = api::label_create_repo(std::move(request), std::move(repo->repo));
  request = api::label_create_body(std::move(request), std::move(body).value());
  return send_and_print(std::move(request), api::label_create_send, context.output);
}

}  // namespace plx::commands
