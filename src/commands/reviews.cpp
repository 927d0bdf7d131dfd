// Review commands: pr review, reviews, reply, edit-comment, resolve, unresolve
// and request-review. Each makes one request on its pull request and prints
// the service's record.

#include <string>
#include <utility>
#include <vector>

#include "api/bodies.h"
#include "api/request/operations.h"
#include "commands/documents.h"
#include "commands/handlers.h"
#include "commands/print.h"

namespace plx::commands {

namespace {

// Added as context over a decoding failure, so the report shows this text along with the decoder's
// own message.
constexpr std::string_view kInvalidReview = "Invalid review JSON; supply commit_sha and up to 100 inline comments";

}  // namespace

Status<> run_pr_review(cli::PullReview& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewSubmit>(context, args.repository);
  if (!request) return std::move(request).error();
  // A read failure comes back without the review context, so an unreadable input reports only its
  // read error.
  auto bytes = service::read_input(args.input);
  if (!bytes) return std::move(bytes).error();
  // The decoded review is what is sent, written again in its field order with
  // its defaults; the number of findings is the service's to limit.
  auto review = decode_document<api::NewReview>(*bytes);
  if (!review) return std::move(review).error().context(std::string(kInvalidReview));
  *request = api::pull_review_submit_number(std::move(*request), args.number);
  // The number is set on the request first, and the body is attached only after decoding
  // succeeded, so an invalid review sends nothing.
  return send_and_print(api::pull_review_submit_body(std::move(*request), std::move(review).value()),
                        api::pull_review_submit_send, context.output);
}

// Takes no body: only the repository and pull request number shape the request.
Status<> run_pr_reviews(cli::PullReviews& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewList>(context, args.repository);
  if (!request) return std::move(request).error();
  return send_and_print(api::pull_review_list_number(std::move(*request), args.number), api::pull_review_list_send,
                        context.output);
}

// A missing --body becomes the empty string here, so the builder's empty check covers both an
// absent and an empty reply.
Status<> run_pr_reply(cli::PullReply& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewReply>(context, args.repository);
  if (!request) return std::move(request).error();
  // An empty reply is the body builder's failure, reported when the request
  // is sent; the text is sent as it is, spaces included.
  auto body = api::new_review_reply_builder_body(api::new_review_reply_builder_default(),
                                                 std::move(args.body).value_or(std::string()));
  *request = api::pull_review_reply_number(std::move(*request), args.number);
  *request = api::pull_review_reply_comment_id(std::move(*request), args.comment_id);
  // Both the pull request number and the comment id are set before sending; the reply goes to that
  // comment.
  return send_and_print(api::pull_review_reply_body(std::move(*request), std::move(body)), api::pull_review_reply_send,
                        context.output);
}

// Reading and decoding happen in one call, and its failure is returned without any added context.
Status<> run_pr_edit_comment(cli::PullEditComment& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewCommentEdit>(context, args.repository);
  if (!request) return std::move(request).error();
  // The decoded comment is what is sent, so the document's fields pass through the NewComment
  // record's rules.
  auto comment = read_document<api::NewComment>(args.input);
  if (!comment) return std::move(comment).error();
  *request = api::pull_review_comment_edit_number(std::move(*request), args.number);
  *request = api::pull_review_comment_edit_comment_id(std::move(*request), args.comment_id);
  return send_and_print(api::pull_review_comment_edit_body(std::move(*request), std::move(comment).value()),
                        api::pull_review_comment_edit_send, context.output);
}

// Resolve and unresolve differ only in the operation used; neither takes a body.
Status<> run_pr_resolve(cli::PullResolve& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewResolve>(context, args.repository);
  if (!request) return std::move(request).error();
  *request = api::pull_review_resolve_number(std::move(*request), args.number);
  return send_and_print(api::pull_review_resolve_comment_id(std::move(*request), args.comment_id),
                        api::pull_review_resolve_send, context.output);
}

// Mirrors run_pr_resolve step for step.
Status<> run_pr_unresolve(cli::PullUnresolve& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewUnresolve>(context, args.repository);
  if (!request) return std::move(request).error();
  *request = api::pull_review_unresolve_number(std::move(*request), args.number);
  return send_and_print(api::pull_review_unresolve_comment_id(std::move(*request), args.comment_id),
                        api::pull_review_unresolve_send, context.output);
}

// The first name that fails its check ends the command before any request goes out, and later
// names are never checked.
Status<> run_pr_request_review(cli::PullRequestReview& args, HandlerContext& context) {
  auto request = repository_request<api::ops::PullReviewRequest>(context, args.repository);
  if (!request) return std::move(request).error();
  // Names are checked in order and kept whole: no trimming, duplicates stay.
  std::vector<api::NewReviewRequestUsernamesItem> usernames;
  // One checked item per given name, since none are dropped or merged.
  usernames.reserve(args.usernames.size());
  for (std::string& name : args.usernames) {
    auto checked = api::NewReviewRequestUsernamesItem::parse(std::move(name));
    if (!checked) return Failure(std::move(checked).error());
    usernames.push_back(std::move(checked).value());
  }
  // An empty list still gets to the builder, whose own rules decide about it when the request is
  // sent.
  auto body = api::new_review_request_builder_usernames(api::new_review_request_builder_default(), std::move(usernames));
  *request = api::pull_review_request_number(std::move(*request), args.number);
  return send_and_print(api::pull_review_request_body(std::move(*request), std::move(body)),
                        api::pull_review_request_send, context.output);
}

}  // namespace plx::commands
