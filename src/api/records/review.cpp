/*
 * Compiles the JSON entry points for the review records and the pull request view. Each
 * serialize_* wrapper forwards to write_pretty, so each of the six records has a
 * PLX_JSON_WRITE_PRETTY line here.
 */
#include "api/records/review.h"

#include "api/json/record.h"
#include "api/records/review_desc.h"

namespace plx::api {

// The entry points each record's `ops` lists, compiled here once.
PLX_JSON_READ_TEXT(PullRequestReview);
PLX_JSON_WRITE_PRETTY(PullRequestReview);
PLX_JSON_READ_TEXT(PullRequestReviewThread);
PLX_JSON_WRITE_PRETTY(PullRequestReviewThread);
PLX_JSON_READ_TEXT(PullRequestReviewList);
PLX_JSON_WRITE_PRETTY(PullRequestReviewList);
// No PLX_JSON_READ_TEXT line for a single request, as its ops are WritePretty alone; the list on
// the next lines has both.
PLX_JSON_WRITE_PRETTY(PullRequestReviewRequest);
PLX_JSON_READ_TEXT(PullRequestReviewRequestList);
PLX_JSON_WRITE_PRETTY(PullRequestReviewRequestList);
PLX_JSON_READ_TEXT(PullRequestView);
PLX_JSON_WRITE_PRETTY(PullRequestView);

void serialize_pull_request_review(const PullRequestReview& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_thread(const PullRequestReviewThread& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_list(const PullRequestReviewList& record, std::string& out) { write_pretty(record, out); }
// Prints one request on its own, although only the list form is read.
void serialize_pull_request_review_request(const PullRequestReviewRequest& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_review_request_list(const PullRequestReviewRequestList& record, std::string& out) { write_pretty(record, out); }
void serialize_pull_request_view(const PullRequestView& record, std::string& out) { write_pretty(record, out); }

}  // namespace plx::api
