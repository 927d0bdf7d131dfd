#pragma once

// Review records and the pull request view.
//
// Each record is described once (RecordDesc): its fields in byte order of
// their JSON names with their presence kinds; the generic JSON engine reads
// and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/enums.h"
#include "api/records/pull.h"
#include "api/json/record.h"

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

template <>
struct RecordDesc<PullRequestReview> {
  static constexpr std::string_view name = "PullRequestReview";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("author", &PullRequestReview::author, Presence::OptionalNull),
      field("body", &PullRequestReview::body, Presence::OptionalNull),
      field("commit_sha", &PullRequestReview::commit_sha, Presence::Required),
      field("id", &PullRequestReview::id, Presence::Required),
      field("llm_authored", &PullRequestReview::llm_authored, Presence::OptionalOmitted),
      field("submitted_at", &PullRequestReview::submitted_at, Presence::Required),
      field("verdict", &PullRequestReview::verdict, Presence::Required));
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

template <>
struct RecordDesc<PullRequestReviewThread> {
  static constexpr std::string_view name = "PullRequestReviewThread";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("comments", &PullRequestReviewThread::comments, Presence::RequiredList),
      field("commit_sha", &PullRequestReviewThread::commit_sha, Presence::Required),
      field("id", &PullRequestReviewThread::id, Presence::Required),
      field("line", &PullRequestReviewThread::line, Presence::Required),
      field("outdated", &PullRequestReviewThread::outdated, Presence::Required),
      field("path", &PullRequestReviewThread::path, Presence::Required),
      field("resolved", &PullRequestReviewThread::resolved, Presence::Required),
      field("resolved_by", &PullRequestReviewThread::resolved_by, Presence::OptionalNull),
      field("side", &PullRequestReviewThread::side, Presence::Required),
      field("start_line", &PullRequestReviewThread::start_line, Presence::OptionalNull));
};

// A pull request's reviews and review threads.
struct PullRequestReviewList {
  std::vector<PullRequestReview> reviews;
  std::vector<PullRequestReviewThread> threads;
};

template <>
struct RecordDesc<PullRequestReviewList> {
  static constexpr std::string_view name = "PullRequestReviewList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("reviews", &PullRequestReviewList::reviews, Presence::RequiredList),
      field("threads", &PullRequestReviewList::threads, Presence::RequiredList));
};

// A request for somebody's review; read only as an element of its list.
struct PullRequestReviewRequest {
  std::string head_sha;
  std::int64_t id = 0;
  std::string requested_at;
  PullRequestReviewRequestState state = PullRequestReviewRequestState::pending;
  std::string username;
};

template <>
struct RecordDesc<PullRequestReviewRequest> {
  static constexpr std::string_view name = "PullRequestReviewRequest";
  static constexpr Ops ops = Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("head_sha", &PullRequestReviewRequest::head_sha, Presence::Required),
      field("id", &PullRequestReviewRequest::id, Presence::Required),
      field("requested_at", &PullRequestReviewRequest::requested_at, Presence::Required),
      field("state", &PullRequestReviewRequest::state, Presence::Required),
      field("username", &PullRequestReviewRequest::username, Presence::Required));
};

// A pull request's review requests.
struct PullRequestReviewRequestList {
  std::vector<PullRequestReviewRequest> requests;
};

template <>
struct RecordDesc<PullRequestReviewRequestList> {
  static constexpr std::string_view name = "PullRequestReviewRequestList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("requests", &PullRequestReviewRequestList::requests, Presence::RequiredList));
};

// A pull request with its discussion, reviews and review threads; the three
// lists are left out when empty.
struct PullRequestView {
  std::vector<PullRequestComment> comments;
  PullRequest pull;
  std::vector<PullRequestReview> reviews;
  std::vector<PullRequestReviewThread> threads;
};

template <>
struct RecordDesc<PullRequestView> {
  static constexpr std::string_view name = "PullRequestView";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("comments", &PullRequestView::comments, Presence::ListOmittedWhenEmpty),
      field("pull", &PullRequestView::pull, Presence::Required),
      field("reviews", &PullRequestView::reviews, Presence::ListOmittedWhenEmpty),
      field("threads", &PullRequestView::threads, Presence::ListOmittedWhenEmpty));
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
