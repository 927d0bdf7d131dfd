#pragma once

// Request bodies: the records the program sends with the operations that
// create or change something, written in the compact form. Some are also
// read: the three input documents (NewComment, NewReview, EditIssue) from
// JSON text, and EditPullRequest, PullTransitionBody and LabelCreateBody from
// an untyped value (see api/value_bodies.h). Builders and compact writers are in
// api/bodies.h.
//
// Each record is described once, in request_desc.h (RecordDesc): its fields in
// byte order of their JSON names with their presence kinds; the generic JSON
// engine reads and writes it from that description (see api/json/record.h).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/constrained.h"
#include "api/enums.h"
#include "api/json/entry_points.h"

namespace plx::api {

// The body of issue_create.
struct NewIssue {
  std::string body;
  NewIssueTitle title;
};

// The body of issue_comment, issue_comment_edit and pull_review_comment_edit;
// also the `issue edit-comment` and `pr edit-comment` input document.
struct NewComment {
  NewCommentBody body;
};

// The body of pull_review_reply: the same JSON form as NewComment, a type of
// its own.
struct NewReviewReply {
  NewReviewReplyBody body;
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

// The body of pull_review_submit and the `pr review` input document. A
// missing `verdict` stands for `commented`; it is always written.
struct NewReview {
  std::optional<std::string> body;
  std::vector<NewInlineFinding> comments;
  NewReviewCommitSha commit_sha;
  NewReviewVerdict verdict = NewReviewVerdict::commented;
};

// The body of repo_create.
struct NewRepository {
  std::optional<NewRepositoryDescription> description;
  NewRepositoryName name;
  std::optional<std::string> owner;
  NewRepositoryVisibility visibility = NewRepositoryVisibility::private_;
};

// The body of pull_create.
struct NewPullRequest {
  std::string body;
  bool draft = false;
  NewPullRequestSourceRef source_ref;
  std::optional<NewPullRequestTargetRef> target_ref;
  NewPullRequestTitle title;
};

// The body of pull_review_request.
struct NewReviewRequest {
  std::vector<NewReviewRequestUsernamesItem> usernames;
};

// The body of github_import_create.
struct NewImport {
  std::optional<std::string> org;
  std::vector<std::uint64_t> repositories;
};

// The body of pull_merge.
struct MergePullRequest {
  std::optional<MergePullRequestExpectedHead> expected_head;
  std::optional<MergePullRequestStrategy> strategy;
};

// The body of pull_transition, made from an untyped value.
struct PullTransitionBody {
  PullTransitionBodyAction action = PullTransitionBodyAction::retarget;
  std::optional<std::string> target_ref;
};

// The body of label_create, made from an untyped value.
struct LabelCreateBody {
  std::string color;
  std::optional<std::string> description;
  std::string name;
};

// The body of issue_edit and the `issue edit` input document. The optional
// lists are written whenever present, also when empty.
struct EditIssue {
  std::optional<std::vector<std::string>> assignees;
  std::optional<std::string> body;
  std::optional<std::vector<std::string>> labels;
  std::optional<EditIssueTitle> title;
};

// The body of pull_edit, made from an untyped value.
struct EditPullRequest {
  std::optional<EditPullRequestBody> body;
  std::optional<std::string> expected_body;
  std::optional<EditPullRequestTitle> title;
};

}  // namespace plx::api
