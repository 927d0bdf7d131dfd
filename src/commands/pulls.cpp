// Pull request commands: pr list, view, checks, create and merge. Each makes
// one request on its repository and prints the answer.

#include "api/bodies.h"
#include "api/constrained.h"
#include "api/request/operations.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

Status<> run_pr_list(cli::PullList& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullList>(context, args.repository);
  if (!request) return std::move(request).error();
  *request = api::pull_list_state(std::move(*request), args.state == cli::ListState::All ? api::PullListState::all
                                                                                         : api::PullListState::open);
  return send_and_print(std::move(*request), api::pull_list_send, context.output);
}

Status<> run_pr_view(cli::PullView& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullView>(context, args.repository);
  if (!request) return std::move(request).error();
  *request = api::pull_view_number(std::move(*request), args.number);
  if (args.comments) *request = api::pull_view_include(std::move(*request), api::PullViewInclude::comments);
  auto response = api::pull_view_send(std::move(*request));
  if (!response) return std::move(response).error();
  // Without --comments only the pull request itself is shown.
  if (args.comments) return print_json(response->value, context.output);
  return print_json(response->value.pull, context.output);
}

Status<> run_pr_checks(cli::PullChecks& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullChecks>(context, args.repository);
  if (!request) return std::move(request).error();
  return send_and_print(api::pull_checks_number(std::move(*request), args.number), api::pull_checks_send,
                        context.output);
}

Status<> run_pr_create(cli::PullCreate& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullCreate>(context, args.repository);
  if (!request) return std::move(request).error();
  // Title and head are the body builder's rules: their failures wait in the
  // builder and the first in field order is reported when the request is sent.
  auto body = api::new_pull_request_builder_default();
  body = api::new_pull_request_builder_title(std::move(body), std::move(args.title));
  body = api::new_pull_request_builder_body(std::move(body), std::move(args.body));
  body = api::new_pull_request_builder_source_ref(std::move(body), std::move(args.head));
  body = api::new_pull_request_builder_draft(std::move(body), args.draft);
  // The base is the command's own check and fails at once.
  if (args.base) {
    auto base = api::NewPullRequestTargetRef::parse(std::move(*args.base));
    if (!base) return Failure(std::move(base).error());
    body = api::new_pull_request_builder_target_ref(std::move(body), std::move(base).value());
  }
  return send_and_print(api::pull_create_body(std::move(*request), std::move(body)), api::pull_create_send,
                        context.output);
}

Status<> run_pr_merge(cli::PullMerge& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullMerge>(context, args.repository);
  if (!request) return std::move(request).error();
  // Fields left absent are not sent: with neither option the body is {}.
  auto body = api::merge_pull_request_builder_default();
  if (args.strategy) {
    body = api::merge_pull_request_builder_strategy(std::move(body), *args.strategy == cli::MergeStrategy::Squash
                                                                         ? api::MergePullRequestStrategy::squash
                                                                         : api::MergePullRequestStrategy::merge);
  }
  if (args.expected_head) {
    auto head = api::MergePullRequestExpectedHead::parse(std::move(*args.expected_head));
    if (!head) return Failure(std::move(head).error());
    body = api::merge_pull_request_builder_expected_head(std::move(body), std::move(head).value());
  }
  *request = api::pull_merge_number(std::move(*request), args.number);
  return send_and_print(api::pull_merge_body(std::move(*request), std::move(body)), api::pull_merge_send,
                        context.output);
}

}  // namespace plx::commands
