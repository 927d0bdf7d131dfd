// Account, repository and import commands: membership, auth status, repo list,
// repo create, import list, import start. None takes a repository argument.

#include "api/constrained.h"
#include "api/request/operations.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

Status<> run_membership(cli::Membership&, HandlerContext& context) {
  return send_and_print(api::membership_view_new(context.client), api::membership_view_send, context.output);
}

Status<> run_auth_status(cli::AuthStatus&, HandlerContext& context) {
  // The list only proves that the credential works; nothing of it is shown.
  auto response = api::repo_list_send(api::repo_list_new(context.client));
  if (!response) return std::move(response).error();
  api::UntypedObject status;
  status.set_boolean("authenticated", true);
  status.set_text("host", context.service_url);
  status.set_text("method", context.token() ? "token" : "ssh");
  return print_json(status, context.output);
}

Status<> run_repo_list(cli::RepoList&, HandlerContext& context) {
  return send_and_print(api::repo_list_new(context.client), api::repo_list_send, context.output);
}

Status<> run_repo_create(cli::RepoCreate& args, HandlerContext& context) {
  // The name is checked by the body builder and reported when the request is
  // sent; the description is the command's own check and fails at once.
  auto body = api::new_repository_builder_default();
  body = api::new_repository_builder_name(std::move(body), std::move(args.name));
  body = api::new_repository_builder_visibility(std::move(body), args.visibility == cli::Visibility::Public
                                                                     ? api::NewRepositoryVisibility::public_
                                                                     : api::NewRepositoryVisibility::private_);
  if (args.organization) body = api::new_repository_builder_owner(std::move(body), std::move(*args.organization));
  if (args.description) {
    auto description = api::NewRepositoryDescription::parse(std::move(*args.description));
    if (!description) return Failure(std::move(description).error());
    body = api::new_repository_builder_description(std::move(body), std::move(description).value());
  }
  auto request = api::repo_create_body(api::repo_create_new(context.client), std::move(body));
  return send_and_print(std::move(request), api::repo_create_send, context.output);
}

Status<> run_import_list(cli::ImportList&, HandlerContext& context) {
  return send_and_print(api::github_import_list_new(context.client), api::github_import_list_send, context.output);
}

Status<> run_import_start(cli::ImportStart& args, HandlerContext& context) {
  auto body = api::new_import_builder_default();
  body = api::new_import_builder_repositories(std::move(body), std::move(args.repositories));
  if (args.organization) body = api::new_import_builder_org(std::move(body), std::move(*args.organization));
  auto request = api::github_import_create_body(api::github_import_create_new(context.client), std::move(body));
  return send_and_print(std::move(request), api::github_import_create_send, context.output);
}

}  // namespace plx::commands
