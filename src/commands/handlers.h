#pragma once

// The command handlers, one file per command family. A handler takes its own
// argument record and the handler context; the table wraps it with `handler`
// so that every row has the same type.

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "commands/table.h"
#include "platform/console.h"
#include "platform/failure.h"
#include "service/command_inputs.h"

namespace plx::api {
struct ApiClient;
template <class Op>
struct OpBuilder;
}  // namespace plx::api

namespace plx::commands {

// Account, repository and import commands (account.cpp).
Status<> run_membership(cli::Membership& args, HandlerContext& context);
Status<> run_auth_status(cli::AuthStatus& args, HandlerContext& context);
Status<> run_repo_list(cli::RepoList& args, HandlerContext& context);
Status<> run_repo_create(cli::RepoCreate& args, HandlerContext& context);
Status<> run_import_list(cli::ImportList& args, HandlerContext& context);
Status<> run_import_start(cli::ImportStart& args, HandlerContext& context);

// Label commands (labels.cpp).
Status<> run_issue_labels(cli::IssueLabels& args, HandlerContext& context);
Status<> run_issue_create_label(cli::IssueCreateLabel& args, HandlerContext& context);

// Issue commands (issues.cpp).
Status<> run_issue_list(cli::IssueList& args, HandlerContext& context);
Status<> run_issue_view(cli::IssueView& args, HandlerContext& context);
Status<> run_issue_create(cli::IssueCreate& args, HandlerContext& context);
Status<> run_issue_comment(cli::IssueComment& args, HandlerContext& context);
Status<> run_issue_close(cli::IssueClose& args, HandlerContext& context);
Status<> run_issue_reopen(cli::IssueReopen& args, HandlerContext& context);

// Issue edits from JSON input (issue_edits.cpp).
Status<> run_issue_edit(cli::IssueEdit& args, HandlerContext& context);
Status<> run_issue_edit_comment(cli::IssueEditComment& args, HandlerContext& context);

// Pull request commands (pulls.cpp).
Status<> run_pr_list(cli::PullList& args, HandlerContext& context);
Status<> run_pr_view(cli::PullView& args, HandlerContext& context);
Status<> run_pr_checks(cli::PullChecks& args, HandlerContext& context);
Status<> run_pr_create(cli::PullCreate& args, HandlerContext& context);
Status<> run_pr_merge(cli::PullMerge& args, HandlerContext& context);

// Pull request diff with its wait for a diff still being prepared (pull_diff.cpp).
Status<> run_pr_diff(cli::PullDiff& args, HandlerContext& context);

// Pull request edit and transition (pull_edits.cpp).
Status<> run_pr_transition(cli::PullTransition& args, HandlerContext& context);
Status<> run_pr_edit(cli::PullEdit& args, HandlerContext& context);
// Part of the attachment step of `pr edit` (`command`): when images are
// attached and the body is absent or empty, reads the current description
// with a "repo:read" client of its own and makes it both the body that the
// uploads extend and the description the edit expects to replace.
Status<> read_description_before_attachments(cli::Commands& command, const service::Config& config,
                                             service::ClientSource& clients);

// Review commands (reviews.cpp).
Status<> run_pr_review(cli::PullReview& args, HandlerContext& context);
Status<> run_pr_reviews(cli::PullReviews& args, HandlerContext& context);
Status<> run_pr_reply(cli::PullReply& args, HandlerContext& context);
Status<> run_pr_edit_comment(cli::PullEditComment& args, HandlerContext& context);
Status<> run_pr_resolve(cli::PullResolve& args, HandlerContext& context);
Status<> run_pr_unresolve(cli::PullUnresolve& args, HandlerContext& context);
Status<> run_pr_request_review(cli::PullRequestReview& args, HandlerContext& context);

// Run commands (runs.cpp).
Status<> run_run_list(cli::RunList& args, HandlerContext& context);
Status<> run_run_view(cli::RunView& args, HandlerContext& context);
Status<> run_run_logs(cli::RunLogs& args, HandlerContext& context);

// A request for operation Op on the repository named by an "OWNER/REPO"
// argument, made with the command's own client: the argument is split
// ("repository must be OWNER/REPO") and both parts are set.
template <class Op>
Result<api::OpBuilder<Op>> repository_request(const api::ApiClient& client, std::string_view owner_repo) {
  auto repo = service::split_repository(owner_repo);
  if (!repo) return std::move(repo).error();
  // new_builder and set_repository come with the builder (api/request/operations.h).
  return set_repository(new_builder<Op>(client), std::move(repo->owner), std::move(repo->repo));
}
template <class Op>
Result<api::OpBuilder<Op>> repository_request(const HandlerContext& context, std::string_view owner_repo) {
  return repository_request<Op>(context.client, owner_repo);
}

namespace detail {

template <class F>
struct HandlerArgs;
template <class T>
struct HandlerArgs<Status<> (*)(T&, HandlerContext&)> {
  using type = T;
};

// The record of type T among the subcommands of the command groups
// `Groups` (the alternatives of cli::Commands), or nullptr. Plain get_if
// tests, not std::visit: this is compiled once per handler.
template <class T, class V>
inline constexpr bool alternative_of = false;
template <class T, class... A>
inline constexpr bool alternative_of<T, std::variant<A...>> = (std::is_same_v<T, A> || ...);

template <class T, class... Groups>
T* subcommand_of(cli::Commands& command, std::type_identity<std::variant<Groups...>>) {
  T* found = nullptr;
  (
      [&] {
        if constexpr (requires { Groups::command; }) {  // a group, not a command of its own
          if constexpr (alternative_of<T, decltype(Groups::command)>) {
            if (auto* group = std::get_if<Groups>(&command)) found = std::get_if<T>(&group->command);
          }
        }
      }(),
      ...);
  return found;
}

// The argument record of `command` whose type the caller knows from its row:
// the command itself for `membership`, else the subcommand record.
template <class T>
T& args_of(cli::Commands& command) {
  T* found = nullptr;
  if constexpr (alternative_of<T, cli::Commands>) {
    found = std::get_if<T>(&command);
  } else {
    found = subcommand_of<T>(command, std::type_identity<cli::Commands>{});
  }
  if (found == nullptr) platform::internal_failure("command record does not match its table row");
  return *found;
}

}  // namespace detail

// The row's entry for handler F: finds F's argument record in the command.
template <auto F>
Status<> handler(cli::Commands& command, HandlerContext& context) {
  using Args = typename detail::HandlerArgs<decltype(F)>::type;
  return F(detail::args_of<Args>(command), context);
}

}  // namespace plx::commands
