/*
 * Specializes RecordDesc for the review records and the pull request view. It includes
 * pull_desc.h, the descriptions of PullRequestComment and PullRequest, which thread and view
 * members hold. Every record here is ReadText and WritePretty except PullRequestReviewRequest,
 * which is WritePretty only.
 */
#pragma once

// How the records of review.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (review.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/pull_desc.h"
#include "api/records/review.h"

namespace plx::api {

template <>
struct RecordDesc<PullRequestReview> {
  static constexpr std::string_view name = "PullRequestReview";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // Two optional kinds side by side: author and body use OptionalNull, llm_authored uses
  // OptionalOmitted. Moving a member between them changes how its absent value appears in the
  // JSON.
  static constexpr auto fields = std::make_tuple(
      field("author", &PullRequestReview::author, Presence::OptionalNull),
      field("body", &PullRequestReview::body, Presence::OptionalNull),
      field("commit_sha", &PullRequestReview::commit_sha, Presence::Required),
      field("id", &PullRequestReview::id, Presence::Required),
      field("llm_authored", &PullRequestReview::llm_authored, Presence::OptionalOmitted),
      field("submitted_at", &PullRequestReview::submitted_at, Presence::Required),
      field("verdict", &PullRequestReview::verdict, Presence::Required));
};

template <>
struct RecordDesc<PullRequestReviewThread> {
  static constexpr std::string_view name = "PullRequestReviewThread";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // line is a Required NonZeroU64, while start_line is a signed std::int64_t under OptionalNull.
  // comments is RequiredList, unlike the view's comments. resolved_by is the other OptionalNull
  // member.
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

template <>
struct RecordDesc<PullRequestReviewList> {
  static constexpr std::string_view name = "PullRequestReviewList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // Both lists are RequiredList, whereas PullRequestView holds lists of the same element types
  // under ListOmittedWhenEmpty.
  static constexpr auto fields = std::make_tuple(
      field("reviews", &PullRequestReviewList::reviews, Presence::RequiredList),
      field("threads", &PullRequestReviewList::threads, Presence::RequiredList));
};

template <>
struct RecordDesc<PullRequestReviewRequest> {
  static constexpr std::string_view name = "PullRequestReviewRequest";
  // WritePretty only, so review.cpp compiles no reader for a lone request; state is written even
  // at its default of pending.
  static constexpr Ops ops = Ops::WritePretty;
  static constexpr auto fields = std::make_tuple(
      field("head_sha", &PullRequestReviewRequest::head_sha, Presence::Required),
      field("id", &PullRequestReviewRequest::id, Presence::Required),
      field("requested_at", &PullRequestReviewRequest::requested_at, Presence::Required),
      field("state", &PullRequestReviewRequest::state, Presence::Required),
      field("username", &PullRequestReviewRequest::username, Presence::Required));
};

template <>
struct RecordDesc<PullRequestReviewRequestList> {
  static constexpr std::string_view name = "PullRequestReviewRequestList";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // requests uses RequiredList; each element goes through the PullRequestReviewRequest description
  // above.
  static constexpr auto fields = std::make_tuple(
      field("requests", &PullRequestReviewRequestList::requests, Presence::RequiredList));
};

template <>
struct RecordDesc<PullRequestView> {
  static constexpr std::string_view name = "PullRequestView";
  static constexpr Ops ops = Ops::ReadText | Ops::WritePretty;
  // pull is a nested PullRequest described in pull_desc.h and is Required. The three lists use
  // ListOmittedWhenEmpty, which is how they drop out when empty.
  static constexpr auto fields = std::make_tuple(
      field("comments", &PullRequestView::comments, Presence::ListOmittedWhenEmpty),
      field("pull", &PullRequestView::pull, Presence::Required),
      field("reviews", &PullRequestView::reviews, Presence::ListOmittedWhenEmpty),
      field("threads", &PullRequestView::threads, Presence::ListOmittedWhenEmpty));
};

}  // namespace plx::api
