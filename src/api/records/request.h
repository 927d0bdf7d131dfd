#pragma once

// Request bodies: the records the program sends with the operations that
// create or change something, written in the compact form. Some are also
// read: the three input documents (NewComment, NewReview, EditIssue) from
// JSON text, and EditPullRequest, PullTransitionBody and LabelCreateBody from
// an untyped value (see api/value_bodies.h). Builders and compact writers are in
// api/bodies.h.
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

#include "api/constrained.h"
#include "api/enums.h"
#include "api/json/record.h"

namespace plx::api {

// The body of issue_create.
struct NewIssue {
  std::string body;
  NewIssueTitle title;
};

template <>
struct RecordDesc<NewIssue> {
  static constexpr std::string_view name = "NewIssue";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewIssue::body, Presence::Required),
      field("title", &NewIssue::title, Presence::Required));
};

// The body of issue_comment, issue_comment_edit and pull_review_comment_edit;
// also the `issue edit-comment` and `pr edit-comment` input document.
struct NewComment {
  NewCommentBody body;
};

template <>
struct RecordDesc<NewComment> {
  static constexpr std::string_view name = "NewComment";
  static constexpr Ops ops = Ops::ReadText | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewComment::body, Presence::Required));
};

// The body of pull_review_reply: the same JSON form as NewComment, a type of
// its own.
struct NewReviewReply {
  NewReviewReplyBody body;
};

template <>
struct RecordDesc<NewReviewReply> {
  static constexpr std::string_view name = "NewReviewReply";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewReviewReply::body, Presence::Required));
};

// One inline finding of a review; read only as an element of NewReview's
// `comments`. `start_line` is not compared with `line`.
struct NewInlineFinding {
  NewInlineFindingBody body;
  NonZeroU64 line;
  NewInlineFindingPath path;
  NewInlineFindingSide side = NewInlineFindingSide::old;
  std::optional<NonZeroU64> start_line;
};

template <>
struct RecordDesc<NewInlineFinding> {
  static constexpr std::string_view name = "NewInlineFinding";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewInlineFinding::body, Presence::Required),
      field("line", &NewInlineFinding::line, Presence::Required),
      field("path", &NewInlineFinding::path, Presence::Required),
      field("side", &NewInlineFinding::side, Presence::Required),
      field("start_line", &NewInlineFinding::start_line, Presence::OptionalOmitted));
};

// The body of pull_review_submit and the `pr review` input document. A
// missing `verdict` stands for `commented`; it is always written.
struct NewReview {
  std::optional<std::string> body;
  std::vector<NewInlineFinding> comments;
  NewReviewCommitSha commit_sha;
  NewReviewVerdict verdict = NewReviewVerdict::commented;
};

template <>
struct RecordDesc<NewReview> {
  static constexpr std::string_view name = "NewReview";
  static constexpr Ops ops = Ops::ReadText | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewReview::body, Presence::OptionalOmitted),
      field("comments", &NewReview::comments, Presence::ListOmittedWhenEmpty),
      field("commit_sha", &NewReview::commit_sha, Presence::Required),
      field("verdict", &NewReview::verdict, Presence::Defaulted));
};

// The body of repo_create.
struct NewRepository {
  std::optional<NewRepositoryDescription> description;
  NewRepositoryName name;
  std::optional<std::string> owner;
  NewRepositoryVisibility visibility = NewRepositoryVisibility::private_;
};

template <>
struct RecordDesc<NewRepository> {
  static constexpr std::string_view name = "NewRepository";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("description", &NewRepository::description, Presence::OptionalOmitted),
      field("name", &NewRepository::name, Presence::Required),
      field("owner", &NewRepository::owner, Presence::OptionalOmitted),
      field("visibility", &NewRepository::visibility, Presence::Required));
};

// The body of pull_create.
struct NewPullRequest {
  std::string body;
  bool draft = false;
  NewPullRequestSourceRef source_ref;
  std::optional<NewPullRequestTargetRef> target_ref;
  NewPullRequestTitle title;
};

template <>
struct RecordDesc<NewPullRequest> {
  static constexpr std::string_view name = "NewPullRequest";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &NewPullRequest::body, Presence::Required),
      field("draft", &NewPullRequest::draft, Presence::Required),
      field("source_ref", &NewPullRequest::source_ref, Presence::Required),
      field("target_ref", &NewPullRequest::target_ref, Presence::OptionalOmitted),
      field("title", &NewPullRequest::title, Presence::Required));
};

// The body of pull_review_request.
struct NewReviewRequest {
  std::vector<NewReviewRequestUsernamesItem> usernames;
};

template <>
struct RecordDesc<NewReviewRequest> {
  static constexpr std::string_view name = "NewReviewRequest";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("usernames", &NewReviewRequest::usernames, Presence::RequiredList));
};

// The body of github_import_create.
struct NewImport {
  std::optional<std::string> org;
  std::vector<std::uint64_t> repositories;
};

template <>
struct RecordDesc<NewImport> {
  static constexpr std::string_view name = "NewImport";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("org", &NewImport::org, Presence::OptionalOmitted),
      field("repositories", &NewImport::repositories, Presence::RequiredList));
};

// The body of pull_merge.
struct MergePullRequest {
  std::optional<MergePullRequestExpectedHead> expected_head;
  std::optional<MergePullRequestStrategy> strategy;
};

template <>
struct RecordDesc<MergePullRequest> {
  static constexpr std::string_view name = "MergePullRequest";
  static constexpr Ops ops = Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("expected_head", &MergePullRequest::expected_head, Presence::OptionalOmitted),
      field("strategy", &MergePullRequest::strategy, Presence::OptionalOmitted));
};

// The body of pull_transition, made from an untyped value.
struct PullTransitionBody {
  PullTransitionBodyAction action = PullTransitionBodyAction::retarget;
  std::optional<std::string> target_ref;
};

template <>
struct RecordDesc<PullTransitionBody> {
  static constexpr std::string_view name = "PullTransitionBody";
  static constexpr Ops ops = Ops::ReadValue | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("action", &PullTransitionBody::action, Presence::Required),
      field("target_ref", &PullTransitionBody::target_ref, Presence::OptionalOmitted));
};

// The body of label_create, made from an untyped value.
struct LabelCreateBody {
  std::string color;
  std::optional<std::string> description;
  std::string name;
};

template <>
struct RecordDesc<LabelCreateBody> {
  static constexpr std::string_view name = "LabelCreateBody";
  static constexpr Ops ops = Ops::ReadValue | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("color", &LabelCreateBody::color, Presence::Required),
      field("description", &LabelCreateBody::description, Presence::OptionalOmitted),
      field("name", &LabelCreateBody::name, Presence::Required));
};

// The body of issue_edit and the `issue edit` input document. The optional
// lists are written whenever present, also when empty.
struct EditIssue {
  std::optional<std::vector<std::string>> assignees;
  std::optional<std::string> body;
  std::optional<std::vector<std::string>> labels;
  std::optional<EditIssueTitle> title;
};

template <>
struct RecordDesc<EditIssue> {
  static constexpr std::string_view name = "EditIssue";
  static constexpr Ops ops = Ops::ReadText | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("assignees", &EditIssue::assignees, Presence::OptionalOmitted),
      field("body", &EditIssue::body, Presence::OptionalOmitted),
      field("labels", &EditIssue::labels, Presence::OptionalOmitted),
      field("title", &EditIssue::title, Presence::OptionalOmitted));
};

// The body of pull_edit, made from an untyped value.
struct EditPullRequest {
  std::optional<EditPullRequestBody> body;
  std::optional<std::string> expected_body;
  std::optional<EditPullRequestTitle> title;
};

template <>
struct RecordDesc<EditPullRequest> {
  static constexpr std::string_view name = "EditPullRequest";
  static constexpr Ops ops = Ops::ReadValue | Ops::WriteCompact;
  static constexpr auto fields = std::make_tuple(
      field("body", &EditPullRequest::body, Presence::OptionalOmitted),
      field("expected_body", &EditPullRequest::expected_body, Presence::OptionalOmitted),
      field("title", &EditPullRequest::title, Presence::OptionalOmitted));
};

}  // namespace plx::api
