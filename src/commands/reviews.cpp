// Review commands: pr review, reviews, reply, edit-comment, resolve, unresolve and request-review.

#include "commands/handlers.h"

namespace plx::commands {

Status<> run_pr_review(cli::PullReview&, HandlerContext&) {
  return Failure("the command 'pr review' is not available yet");
}

Status<> run_pr_reviews(cli::PullReviews&, HandlerContext&) {
  return Failure("the command 'pr reviews' is not available yet");
}

Status<> run_pr_reply(cli::PullReply&, HandlerContext&) {
  return Failure("the command 'pr reply' is not available yet");
}

Status<> run_pr_edit_comment(cli::PullEditComment&, HandlerContext&) {
  return Failure("the command 'pr edit-comment' is not available yet");
}

Status<> run_pr_resolve(cli::PullResolve&, HandlerContext&) {
  return Failure("the command 'pr resolve' is not available yet");
}

Status<> run_pr_unresolve(cli::PullUnresolve&, HandlerContext&) {
  return Failure("the command 'pr unresolve' is not available yet");
}

Status<> run_pr_request_review(cli::PullRequestReview&, HandlerContext&) {
  return Failure("the command 'pr request-review' is not available yet");
}

}  // namespace plx::commands
