#include "api/records/review.h"

namespace plx::api {

void serialize_pull_request_review(const PullRequestReview& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_thread(const PullRequestReviewThread& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_list(const PullRequestReviewList& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_request(const PullRequestReviewRequest& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_request_list(const PullRequestReviewRequestList& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_view(const PullRequestView& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
