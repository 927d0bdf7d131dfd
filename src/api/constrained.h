#pragma once

// Constrained texts of the API: titles, names, bodies, path parameters and
// commit SHAs whose length or shape is checked when a value is made.
//
// Every constrained type is a distinct C++ type (an instantiation of
// CheckedText with its own tag) that can only be made through `parse`,
// which runs the type's check and gives either the value or the check's
// message ("longer than 500 characters", "shorter than 1 characters",
// "doesn't match pattern "^[0-9a-f]{40}$"").
//
// Lengths are counted in Unicode scalar values of the UTF-8 text; a maximum is
// tested before a minimum; the text is kept exactly as given.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "api/json/traits.h"
#include "platform/failure.h"

namespace plx::api {

// The checks. Each gives Ok or the check's message.
Status<std::string> validate_text_non_empty(std::string_view text);     // at least 1
Status<std::string> validate_text_1_to_100(std::string_view text);      // 1..100
Status<std::string> validate_text_1_to_255(std::string_view text);      // 1..255
Status<std::string> validate_text_1_to_256(std::string_view text);      // 1..256
Status<std::string> validate_text_1_to_500(std::string_view text);      // 1..500
Status<std::string> validate_text_max_500(std::string_view text);       // ..500, "" accepted
Status<std::string> validate_text_max_1024(std::string_view text);      // ..1024, "" accepted
Status<std::string> validate_text_max_100000(std::string_view text);    // ..100000, "" accepted
Status<std::string> validate_commit_sha(std::string_view text);         // ^[0-9a-f]{40}$

// A text that passed the check of `Tag`. `Tag` supplies
//   static constexpr std::string_view name;            // the type's name
//   static Status<std::string> check(std::string_view); // its rule
template <class Tag>
class CheckedText {
 public:
  using tag_type = Tag;
  static constexpr std::string_view type_name = Tag::name;

  // The value made from `text`, or the check's message.
  static Result<CheckedText, std::string> parse(std::string text) {
    auto checked = Tag::check(text);
    if (!checked) return std::move(checked).error();
    return CheckedText(std::move(text));
  }

  const std::string& str() const { return text_; }

  friend bool operator==(const CheckedText& a, const CheckedText& b) { return a.text_ == b.text_; }

 private:
  // Only the JSON readers make a blank value, which they overwrite with a
  // checked one before the record holding it is handed out.
  friend struct plx::api::JsonAccess;
  CheckedText() = default;
  explicit CheckedText(std::string text) : text_(std::move(text)) {}
  std::string text_;
};

#define PLX_CONSTRAINED_TEXT(Type, validator)                                       \
  struct Type##Tag {                                                                \
    static constexpr std::string_view name = #Type;                                 \
    static Status<std::string> check(std::string_view t) { return validator(t); }   \
  };                                                                                \
  using Type = CheckedText<Type##Tag>;

// Request bodies and input documents.
PLX_CONSTRAINED_TEXT(NewIssueTitle, validate_text_1_to_500)
PLX_CONSTRAINED_TEXT(NewPullRequestTitle, validate_text_1_to_500)
PLX_CONSTRAINED_TEXT(NewRepositoryName, validate_text_1_to_100)
PLX_CONSTRAINED_TEXT(NewRepositoryDescription, validate_text_max_500)
PLX_CONSTRAINED_TEXT(NewCommentBody, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(NewReviewReplyBody, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(NewPullRequestSourceRef, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(NewPullRequestTargetRef, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(NewReviewRequestUsernamesItem, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(MergePullRequestExpectedHead, validate_commit_sha)
PLX_CONSTRAINED_TEXT(NewReviewCommitSha, validate_commit_sha)
PLX_CONSTRAINED_TEXT(NewInlineFindingBody, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(NewInlineFindingPath, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(EditIssueTitle, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(EditPullRequestBody, validate_text_max_100000)
PLX_CONSTRAINED_TEXT(EditPullRequestTitle, validate_text_1_to_256)

// Path and query parameters of the operations.
PLX_CONSTRAINED_TEXT(ImageUploadFilename, validate_text_1_to_255)
PLX_CONSTRAINED_TEXT(RunViewRunId, validate_text_non_empty)
PLX_CONSTRAINED_TEXT(PullDiffPath, validate_text_max_1024)

// The operations with owner and repo path parameters, as X(CamelCaseId).
#define PLX_OWNER_REPO_OPERATIONS(X) \
  X(LabelList)                       \
  X(LabelCreate)                     \
  X(IssueList)                       \
  X(IssueCreate)                     \
  X(IssueView)                       \
  X(IssueEdit)                       \
  X(IssueClose)                      \
  X(IssueReopen)                     \
  X(IssueComment)                    \
  X(IssueCommentEdit)                \
  X(PullList)                        \
  X(PullCreate)                      \
  X(PullView)                        \
  X(PullEdit)                        \
  X(PullMerge)                       \
  X(PullTransition)                  \
  X(PullChecks)                      \
  X(PullDiff)                        \
  X(PullReviewList)                  \
  X(PullReviewSubmit)                \
  X(PullReviewCommentEdit)           \
  X(PullReviewReply)                 \
  X(PullReviewResolve)               \
  X(PullReviewUnresolve)             \
  X(PullReviewRequest)               \
  X(RunList)                         \
  X(RunView)                         \
  X(ImageUpload)

// <Op>Owner and <Op>Repo: at least 1 character each.
#define PLX_OWNER_REPO_PAIR(Op)                                 \
  PLX_CONSTRAINED_TEXT(Op##Owner, validate_text_non_empty)     \
  PLX_CONSTRAINED_TEXT(Op##Repo, validate_text_non_empty)
PLX_OWNER_REPO_OPERATIONS(PLX_OWNER_REPO_PAIR)
#undef PLX_OWNER_REPO_PAIR

#undef PLX_CONSTRAINED_TEXT

static_assert(ConstrainedText<NewIssueTitle>, "constrained types must meet the JSON engine's contract");

}  // namespace plx::api
