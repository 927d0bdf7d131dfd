#pragma once

// Review records and the pull request view.
//
// Each record is described once, in review_desc.h (RecordDesc): its fields in
// byte order of their JSON names with their presence kinds; the generic JSON
// engine reads and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/enums.h"
#include "api/records/pull.h"
#include "api/json/entry_points.h"

namespace plx::api {

// One submitted review of a pull request.
struct PullRequestReview {
  std::optional<std::string> author;
  std::optional<std::string> body;
  std::string commit_sha;
  std::int64_t id = 0;
  std::optional<bool> llm_authored;
  std::string submitted_at;
  PullRequestReviewVerdict verdict = PullRequestReviewVerdict::commented;
};

// An inline review thread. `line` is at least 1 while `start_line` is signed.
struct PullRequestReviewThread {
  std::vector<PullRequestComment> comments;
  std::string commit_sha;
  std::int64_t id = 0;
  NonZeroU64 line;
  bool outdated = false;
  std::string path;
  bool resolved = false;
  std::optional<std::string> resolved_by;
  PullRequestReviewThreadSide side = PullRequestReviewThreadSide::old;
  std::optional<std::int64_t> start_line;
};

// A pull request's reviews and review threads.
struct PullRequestReviewList {
  std::vector<PullRequestReview> reviews;
  std::vector<PullRequestReviewThread> threads;
};

// A request for somebody's review; read only as an element of its list.
struct PullRequestReviewRequest {
  std::string head_sha;
  std::int64_t id = 0;
  std::string requested_at;
  PullRequestReviewRequestState state = PullRequestReviewRequestState::pending;
  std::string username;
};

// A pull request's review requests.
struct PullRequestReviewRequestList {
  std::vector<PullRequestReviewRequest> requests;
};

// A pull request with its discussion, reviews and review threads; the three
// lists are left out when empty.
struct PullRequestView {
  std::vector<PullRequestComment> comments;
  PullRequest pull;
  std::vector<PullRequestReview> reviews;
  std::vector<PullRequestReviewThread> threads;
};

// Pretty writers: append the record's pretty form (two-space indent, no final
// line break) to `out`.
void serialize_pull_request_review(const PullRequestReview& record, std::string& out);
void serialize_pull_request_review_thread(const PullRequestReviewThread& record, std::string& out);
void serialize_pull_request_review_list(const PullRequestReviewList& record, std::string& out);
void serialize_pull_request_review_request(const PullRequestReviewRequest& record, std::string& out);
void serialize_pull_request_review_request_list(const PullRequestReviewRequestList& record, std::string& out);
void serialize_pull_request_view(const PullRequestView& record, std::string& out);

}  // namespace plx::api
