// Pull request edit and transition: pr transition, and pr edit with the read
// of the current description that precedes an edit attaching images alone.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "api/request/operations.h"
#include "api/value_bodies.h"
#include "commands/handlers.h"
#include "commands/print.h"
#include "service/config.h"
#include "service/credentials.h"

namespace plx::commands {

namespace {

constexpr std::string_view kDescriptionReadFailed =
    "Could not read the current description. Attachment-only edits require repo:read and repo:write token scopes; "
    "alternatively pass --body with the full description";
constexpr std::string_view kEditClientFailed = "Base branch updated, but could not authenticate the title/description edit";
constexpr std::string_view kEditAfterRetargetFailed = "Base branch updated, but title/description editing failed";
constexpr std::string_view kEditFailed = "Could not edit the pull request";

// The transition body made from option values; the record's rules apply.
Result<api::PullTransitionBody> transition_body(std::string action, const std::optional<std::string>& target_ref) {
  auto body = api::pull_transition_body_from_options(std::move(action), target_ref);
  if (!body) return Failure(std::move(body).error());
  return std::move(body).value();
}

// The pull request a `pr edit` works on.
struct EditTarget {
  service::RepositoryRef repository;
  std::uint64_t number;
};

// Step: the edit's body, converted before any request so that a bad title
// never retargets. `expected_body` is present only after a description read.
Result<api::EditPullRequest> converted_edit(const cli::PullEdit& args) {
  auto edit = api::edit_pull_request_from_options(args.body, args.title, args.expected_body);
  if (!edit) return Failure(std::move(edit).error());
  return std::move(edit).value();
}

// Step: moves the pull request onto `base` with the command's client and
// gives the service's answer. Failures carry no context: nothing has changed.
Result<api::UntypedObject> retarget(const EditTarget& target, const std::string& base, const api::ApiClient& client) {
  auto body = transition_body("retarget", base);
  if (!body) return std::move(body).error();
  auto request = api::set_repository(api::pull_transition_new(client), target.repository.owner, target.repository.repo);
  request = api::pull_transition_number(std::move(request), target.number);
  auto response = api::pull_transition_send(api::pull_transition_body(std::move(request), std::move(body).value()));
  if (!response) return std::move(response).error();
  return std::move(response->value);
}

// Step: sends the edit with `client` and prints the edited pull request. A
// failure says whether the base branch was already changed.
Status<> edit_and_print(const EditTarget& target, api::EditPullRequest edit, const api::ApiClient& client,
                        bool base_changed, Output& output) {
  auto request = api::set_repository(api::pull_edit_new(client), target.repository.owner, target.repository.repo);
  request = api::pull_edit_number(std::move(request), target.number);
  auto response = api::pull_edit_send(api::pull_edit_body(std::move(request), std::move(edit)));
  if (!response) {
    return std::move(response).error().context(std::string(base_changed ? kEditAfterRetargetFailed : kEditFailed));
  }
  return print_json(response->value, output);
}

}  // namespace

Status<> run_pr_transition(cli::PullTransition& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullTransition>(context, args.repository);
  if (!request) return std::move(request).error();
  const bool retarget = args.action == "retarget";
  if (retarget && !args.target_ref) return Failure("retarget requires --target-ref");
  if (!retarget && args.target_ref) return Failure("--target-ref is only used with retarget");
  auto body = transition_body(std::move(args.action), args.target_ref);
  if (!body) return std::move(body).error();
  *request = api::pull_transition_number(std::move(*request), args.number);
  return send_and_print(api::pull_transition_body(std::move(*request), std::move(body).value()),
                        api::pull_transition_send, context.output);
}

Status<> read_description_before_attachments(cli::Commands& command, const service::Config& config,
                                             service::ClientSource& clients) {
  cli::PullEdit& args = args_of<cli::PullEdit>(command);
  // An empty body is no body: without the read, the images alone would
  // replace the description.
  if (args.attach.empty() || (args.body && !args.body->empty())) return Ok{};
  auto repository = service::split_repository(args.repository);
  if (!repository) return std::move(repository).error();
  auto client = clients.client_for_scope(config, service::kRepoRead);
  if (!client) return std::move(client).error();
  auto request = api::set_repository(api::pull_view_new(*client), std::move(repository->owner),
                                     std::move(repository->repo));
  auto view = api::pull_view_send(api::pull_view_number(std::move(request), args.number));
  if (!view) return std::move(view).error().context(std::string(kDescriptionReadFailed));
  // One copy goes with the edit as the description it expects to replace;
  // the other is the body that the uploads extend.
  std::string description = std::move(view->value.pull.body).value_or(std::string());
  args.expected_body = description;
  args.body = std::move(description);
  return Ok{};
}

Status<> run_pr_edit(cli::PullEdit& args, HandlerContext& context) {
  auto repository = service::split_repository(args.repository);
  if (!repository) return std::move(repository).error();
  const EditTarget target{std::move(repository).value(), args.number};
  // After the attachment step an edit that only attaches images has a body.
  const bool more_to_edit = args.body || args.title;
  auto edit = converted_edit(args);
  if (!edit) return std::move(edit).error();

  if (!args.base) return edit_and_print(target, std::move(edit).value(), context.client, false, context.output);

  auto transition = retarget(target, *args.base, context.client);
  if (!transition) return std::move(transition).error();
  if (!more_to_edit) return print_json(*transition, context.output);

  auto edit_client = context.client_for(service::kRepoWrite);
  if (!edit_client) return std::move(edit_client).error().context(std::string(kEditClientFailed));
  return edit_and_print(target, std::move(edit).value(), *edit_client, true, context.output);
}

}  // namespace plx::commands
