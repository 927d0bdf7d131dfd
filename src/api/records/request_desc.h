/*
 * Describes each request body of request.h for the JSON engine: a name, its ops, and its fields in
 * byte order of their JSON names. Most bodies are WriteCompact only. NewComment, NewReview and
 * EditIssue add ReadText for the input documents. PullTransitionBody, LabelCreateBody and
 * EditPullRequest add ReadValue; request.cpp does not compile those readers.
 */
#pragma once

// How the records of request.h travel as JSON: their descriptions, read by the
// JSON engine (api/json/record.h). Only the code that compiles their entry
// points (request.cpp) and tests include this header.

#include <string_view>
#include <tuple>

#include "api/json/describe.h"
#include "api/records/request.h"

namespace plx::api {

template <>
struct RecordDesc<NewIssue> {
  static constexpr std::string_view name = "NewIssue";
  // Write only: request.cpp compiles a compact writer for NewIssue and no reader.
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewIssue::body, Presence::Required),
      field("title", &NewIssue::title, Presence::Required));
};

template <>
struct RecordDesc<NewComment> {
  static constexpr std::string_view name = "NewComment";
  // ReadText plus WriteCompact, matching the two macros for NewComment in request.cpp.
  static constexpr Ops ops = Ops::ReadText | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewComment::body, Presence::Required));
};

template <>
struct RecordDesc<NewReviewReply> {
  static constexpr std::string_view name = "NewReviewReply";
  // Same single body field and JSON form as NewComment, but WriteCompact only, so a reply is never
  // read from text.
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewReviewReply::body, Presence::Required));
};

template <>
struct RecordDesc<NewInlineFinding> {
  static constexpr std::string_view name = "NewInlineFinding";
  static constexpr Ops ops = Ops::WriteCompact;
  // side is Required and so always written, old unless set. start_line is OptionalOmitted, and
  // line is Required; both are NonZeroU64.
  static constexpr auto fields = std::make_tuple(
      field("body", &NewInlineFinding::body, Presence::Required),
      field("line", &NewInlineFinding::line, Presence::Required),
      field("path", &NewInlineFinding::path, Presence::Required),
      field("side", &NewInlineFinding::side, Presence::Required),
      field("start_line", &NewInlineFinding::start_line, Presence::OptionalOmitted));
};

template <>
struct RecordDesc<NewReview> {
  static constexpr std::string_view name = "NewReview";
  static constexpr Ops ops = Ops::ReadText | Ops::WriteCompact;
  // verdict is the only Defaulted field in this header. comments uses ListOmittedWhenEmpty, the
  // kind the pull request view uses for lists left out when empty. body is OptionalOmitted.
  static constexpr auto fields = std::make_tuple(
      field("body", &NewReview::body, Presence::OptionalOmitted),
      field("comments", &NewReview::comments, Presence::ListOmittedWhenEmpty),
      field("commit_sha", &NewReview::commit_sha, Presence::Required),
      field("verdict", &NewReview::verdict, Presence::Defaulted));
};

template <>
struct RecordDesc<NewRepository> {
  static constexpr std::string_view name = "NewRepository";
  static constexpr Ops ops = Ops::WriteCompact;
  // visibility is Required, so it is written even when left at private_; description and owner may
  // be absent.
  static constexpr auto fields = std::make_tuple(
      field("description", &NewRepository::description, Presence::OptionalOmitted),
      field("name", &NewRepository::name, Presence::Required),
      field("owner", &NewRepository::owner, Presence::OptionalOmitted),
      field("visibility", &NewRepository::visibility, Presence::Required));
};

template <>
struct RecordDesc<NewPullRequest> {
  static constexpr std::string_view name = "NewPullRequest";
  static constexpr Ops ops = Ops::WriteCompact;
  // draft is Required, so false is sent rather than dropped; target_ref is the one field that may
  // be absent.
  static constexpr auto fields = std::make_tuple(
      field("body", &NewPullRequest::body, Presence::Required),
      field("draft", &NewPullRequest::draft, Presence::Required),
      field("source_ref", &NewPullRequest::source_ref, Presence::Required),
      field("target_ref", &NewPullRequest::target_ref, Presence::OptionalOmitted),
      field("title", &NewPullRequest::title, Presence::Required));
};

template <>
struct RecordDesc<NewReviewRequest> {
  static constexpr std::string_view name = "NewReviewRequest";
  static constexpr Ops ops = Ops::WriteCompact;
  // usernames uses RequiredList, not the ListOmittedWhenEmpty kind that NewReview's comments use.
  static constexpr auto fields = std::make_tuple(
      field("usernames", &NewReviewRequest::usernames, Presence::RequiredList));
};

template <>
struct RecordDesc<NewImport> {
  static constexpr std::string_view name = "NewImport";
  static constexpr Ops ops = Ops::WriteCompact;
  // repositories holds numeric ids as std::uint64_t under RequiredList; org may be absent.
  static constexpr auto fields = std::make_tuple(
      field("org", &NewImport::org, Presence::OptionalOmitted),
      field("repositories", &NewImport::repositories, Presence::RequiredList));
};

template <>
struct RecordDesc<MergePullRequest> {
  static constexpr std::string_view name = "MergePullRequest";
  static constexpr Ops ops = Ops::WriteCompact;
  // Both fields are OptionalOmitted, so a default MergePullRequest has no field to write.
  static constexpr auto fields = std::make_tuple(
      field("expected_head", &MergePullRequest::expected_head, Presence::OptionalOmitted),
      field("strategy", &MergePullRequest::strategy, Presence::OptionalOmitted));
};

template <>
struct RecordDesc<PullTransitionBody> {
  static constexpr std::string_view name = "PullTransitionBody";
  // ReadValue joins WriteCompact here: the record is built from an untyped value and then sent.
  // action is Required; target_ref may be absent.
  static constexpr Ops ops = Ops::ReadValue | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("action", &PullTransitionBody::action, Presence::Required),
      field("target_ref", &PullTransitionBody::target_ref, Presence::OptionalOmitted));
};

template <>
struct RecordDesc<LabelCreateBody> {
  static constexpr std::string_view name = "LabelCreateBody";
  // color and name are Required plain strings; only description may be absent.
  static constexpr Ops ops = Ops::ReadValue | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("color", &LabelCreateBody::color, Presence::Required),
      field("description", &LabelCreateBody::description, Presence::OptionalOmitted),
      field("name", &LabelCreateBody::name, Presence::Required));
};

template <>
struct RecordDesc<EditIssue> {
  static constexpr std::string_view name = "EditIssue";
  static constexpr Ops ops = Ops::ReadText | Ops::WriteCompact;
  // Every field is OptionalOmitted. For assignees and labels that keys on whether the optional is
  // engaged, not on the vector's size, so an engaged empty list differs from an absent one.
  static constexpr auto fields = std::make_tuple(
      field("assignees", &EditIssue::assignees, Presence::OptionalOmitted),
      field("body", &EditIssue::body, Presence::OptionalOmitted),
      field("labels", &EditIssue::labels, Presence::OptionalOmitted),
      field("title", &EditIssue::title, Presence::OptionalOmitted));
};

template <>
struct RecordDesc<EditPullRequest> {
  static constexpr std::string_view name = "EditPullRequest";
  static constexpr Ops ops = Ops::ReadValue | Ops::WriteCompact;
  // expected_body is a plain optional string, while body and title use their own types; all three
  // are OptionalOmitted.
  static constexpr auto fields = std::make_tuple(
      field("body", &EditPullRequest::body, Presence::OptionalOmitted),
      field("expected_body", &EditPullRequest::expected_body, Presence::OptionalOmitted),
      field("title", &EditPullRequest::title, Presence::OptionalOmitted));
};

}  // namespace plx::api
