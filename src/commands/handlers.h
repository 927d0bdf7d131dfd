#pragma once

// The command handlers, one file per command family. A handler takes its own
// argument record and the handler context; the table wraps it with `handler`
// so that every row has the same type, and finds its row by that record.

#include <string>
#include <string_view>
#include <utility>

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

}  // namespace detail

// The record type the handler F takes.
template <auto F>
using HandlerRecord = typename detail::HandlerArgs<decltype(F)>::type;

// The record of `command`, whose type the caller knows from its table row.
template <cli::CommandRecord T>
T& args_of(cli::Commands& command) {
  T* args = cli::record_of<T>(command);
  if (args == nullptr) platform::internal_failure("command record does not match its table row");
  return *args;
}

// The row's entry for handler F: finds F's argument record in the command.
template <auto F>
Status<> handler(cli::Commands& command, HandlerContext& context) {
  return F(args_of<HandlerRecord<F>>(command), context);
}

}  // namespace plx::commands
