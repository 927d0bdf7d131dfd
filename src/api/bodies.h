#pragma once

// Body builders and compact writers of the request bodies.
//
// A body builder has one slot per field of its record, in the record's field
// order; each slot holds a value or a failure text. Setters replace one slot
// and never fail: the converting setters store "error converting supplied
// value for <field>: <check's message>" when the check fails, and a required
// field that was never set holds "no value supplied for <field>". Converting
// a builder into its record reports the first failing slot in field order,
// whatever order the setters were called in.
//
//   auto b = new_issue_builder_default();
//   b = new_issue_builder_title(std::move(b), "Crash on start");
//   Result<NewIssue, std::string> issue = new_issue_from_builder(std::move(b));
//   std::string body;
//   serialize_new_issue(*issue, body);   // {"body":"","title":"Crash on start"}

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/constrained.h"
#include "api/enums.h"
#include "api/json/entry_points.h"
#include "api/records/request.h"
#include "platform/failure.h"

namespace plx::api {

// One slot of a body builder: a value of the field's type or a failure text.
template <class T>
using FieldSlot = Checked<T>;

// The failure of a required field that was never set.
inline RuleFailure unsupplied(std::string_view field) { return {"no value supplied for " + std::string(field)}; }

// The slot of a converting setter: the checked value, or "error converting
// supplied value for <field>: <message>".
template <class C>
FieldSlot<C> checked_slot(std::string text, std::string_view field) {
  auto parsed = C::parse(std::move(text));
  if (!parsed) {
    return RuleFailure{"error converting supplied value for " + std::string(field) + ": " + parsed.error()};
  }
  return std::move(parsed).value();
}


// ---- builders, in their default state ----------------------------------------

struct NewIssueBuilder {
  FieldSlot<std::string> body{std::string()};
  FieldSlot<NewIssueTitle> title = unsupplied("title");
};

struct NewCommentBuilder {
  FieldSlot<NewCommentBody> body = unsupplied("body");
};

struct NewReviewReplyBuilder {
  FieldSlot<NewReviewReplyBody> body = unsupplied("body");
};

struct NewReviewBuilder {
  FieldSlot<std::optional<std::string>> body{std::nullopt};
  FieldSlot<std::vector<NewInlineFinding>> comments{std::vector<NewInlineFinding>()};
  FieldSlot<NewReviewCommitSha> commit_sha = unsupplied("commit_sha");
  FieldSlot<NewReviewVerdict> verdict{NewReviewVerdict::commented};
};

struct NewRepositoryBuilder {
  FieldSlot<std::optional<NewRepositoryDescription>> description{std::nullopt};
  FieldSlot<NewRepositoryName> name = unsupplied("name");
  FieldSlot<std::optional<std::string>> owner{std::nullopt};
  FieldSlot<NewRepositoryVisibility> visibility{NewRepositoryVisibility::private_};
};

struct NewPullRequestBuilder {
  FieldSlot<std::string> body{std::string()};
  FieldSlot<bool> draft{false};
  FieldSlot<NewPullRequestSourceRef> source_ref = unsupplied("source_ref");
  FieldSlot<std::optional<NewPullRequestTargetRef>> target_ref{std::nullopt};
  FieldSlot<NewPullRequestTitle> title = unsupplied("title");
};

struct NewReviewRequestBuilder {
  FieldSlot<std::vector<NewReviewRequestUsernamesItem>> usernames = unsupplied("usernames");
};

struct NewImportBuilder {
  FieldSlot<std::optional<std::string>> org{std::nullopt};
  FieldSlot<std::vector<std::uint64_t>> repositories = unsupplied("repositories");
};

struct MergePullRequestBuilder {
  FieldSlot<std::optional<MergePullRequestExpectedHead>> expected_head{std::nullopt};
  FieldSlot<std::optional<MergePullRequestStrategy>> strategy{std::nullopt};
};

struct PullTransitionBodyBuilder {
  FieldSlot<PullTransitionBodyAction> action = unsupplied("action");
  FieldSlot<std::optional<std::string>> target_ref{std::nullopt};
};

struct LabelCreateBodyBuilder {
  FieldSlot<std::string> color = unsupplied("color");
  FieldSlot<std::optional<std::string>> description{std::nullopt};
  FieldSlot<std::string> name = unsupplied("name");
};

struct EditIssueBuilder {
  FieldSlot<std::optional<std::vector<std::string>>> assignees{std::nullopt};
  FieldSlot<std::optional<std::string>> body{std::nullopt};
  FieldSlot<std::optional<std::vector<std::string>>> labels{std::nullopt};
  FieldSlot<std::optional<EditIssueTitle>> title{std::nullopt};
};

struct EditPullRequestBuilder {
  FieldSlot<std::optional<EditPullRequestBody>> body{std::nullopt};
  FieldSlot<std::optional<std::string>> expected_body{std::nullopt};
  FieldSlot<std::optional<EditPullRequestTitle>> title{std::nullopt};
};

// ---- default builders ----------------------------------------------------------

inline NewIssueBuilder new_issue_builder_default() { return {}; }
inline NewCommentBuilder new_comment_builder_default() { return {}; }
inline NewReviewReplyBuilder new_review_reply_builder_default() { return {}; }
inline NewReviewBuilder new_review_builder_default() { return {}; }
inline NewRepositoryBuilder new_repository_builder_default() { return {}; }
inline NewPullRequestBuilder new_pull_request_builder_default() { return {}; }
inline NewReviewRequestBuilder new_review_request_builder_default() { return {}; }
inline NewImportBuilder new_import_builder_default() { return {}; }
inline MergePullRequestBuilder merge_pull_request_builder_default() { return {}; }
inline PullTransitionBodyBuilder pull_transition_body_builder_default() { return {}; }
inline LabelCreateBodyBuilder label_create_body_builder_default() { return {}; }
inline EditIssueBuilder edit_issue_builder_default() { return {}; }
inline EditPullRequestBuilder edit_pull_request_builder_default() { return {}; }

// ---- setters: each replaces one slot and gives the builder back ---------------------

// Converting setters (the check's failure is stored, not raised).
NewIssueBuilder new_issue_builder_title(NewIssueBuilder builder, std::string title);
NewCommentBuilder new_comment_builder_body(NewCommentBuilder builder, std::string body);
NewReviewReplyBuilder new_review_reply_builder_body(NewReviewReplyBuilder builder, std::string body);
NewRepositoryBuilder new_repository_builder_name(NewRepositoryBuilder builder, std::string name);
NewPullRequestBuilder new_pull_request_builder_source_ref(NewPullRequestBuilder builder, std::string source_ref);
NewPullRequestBuilder new_pull_request_builder_title(NewPullRequestBuilder builder, std::string title);

// Setters of values that already have the field's type (constrained values
// are checked by the caller). An optional field takes std::nullopt for absent.
NewIssueBuilder new_issue_builder_body(NewIssueBuilder builder, std::string body);
NewRepositoryBuilder new_repository_builder_description(NewRepositoryBuilder builder,
                                                        std::optional<NewRepositoryDescription> description);
NewRepositoryBuilder new_repository_builder_owner(NewRepositoryBuilder builder, std::optional<std::string> owner);
NewRepositoryBuilder new_repository_builder_visibility(NewRepositoryBuilder builder, NewRepositoryVisibility visibility);
NewPullRequestBuilder new_pull_request_builder_body(NewPullRequestBuilder builder, std::string body);
NewPullRequestBuilder new_pull_request_builder_draft(NewPullRequestBuilder builder, bool draft);
NewPullRequestBuilder new_pull_request_builder_target_ref(NewPullRequestBuilder builder,
                                                          std::optional<NewPullRequestTargetRef> target_ref);
NewReviewRequestBuilder new_review_request_builder_usernames(NewReviewRequestBuilder builder,
                                                             std::vector<NewReviewRequestUsernamesItem> usernames);
NewImportBuilder new_import_builder_org(NewImportBuilder builder, std::optional<std::string> org);
NewImportBuilder new_import_builder_repositories(NewImportBuilder builder, std::vector<std::uint64_t> repositories);
MergePullRequestBuilder merge_pull_request_builder_expected_head(
    MergePullRequestBuilder builder, std::optional<MergePullRequestExpectedHead> expected_head);
MergePullRequestBuilder merge_pull_request_builder_strategy(MergePullRequestBuilder builder,
                                                            std::optional<MergePullRequestStrategy> strategy);

// ---- conversions: the record, or the first failing slot's text in field order ----

Result<NewIssue, std::string> new_issue_from_builder(NewIssueBuilder builder);
Result<NewComment, std::string> new_comment_from_builder(NewCommentBuilder builder);
Result<NewReviewReply, std::string> new_review_reply_from_builder(NewReviewReplyBuilder builder);
Result<NewReview, std::string> new_review_from_builder(NewReviewBuilder builder);
Result<NewRepository, std::string> new_repository_from_builder(NewRepositoryBuilder builder);
Result<NewPullRequest, std::string> new_pull_request_from_builder(NewPullRequestBuilder builder);
Result<NewReviewRequest, std::string> new_review_request_from_builder(NewReviewRequestBuilder builder);
Result<NewImport, std::string> new_import_from_builder(NewImportBuilder builder);
Result<MergePullRequest, std::string> merge_pull_request_from_builder(MergePullRequestBuilder builder);
Result<PullTransitionBody, std::string> pull_transition_body_from_builder(PullTransitionBodyBuilder builder);
Result<LabelCreateBody, std::string> label_create_body_from_builder(LabelCreateBodyBuilder builder);
Result<EditIssue, std::string> edit_issue_from_builder(EditIssueBuilder builder);
Result<EditPullRequest, std::string> edit_pull_request_from_builder(EditPullRequestBuilder builder);

// ---- compact writers: append the body's compact JSON to `out` ---------------------

void serialize_new_issue(const NewIssue& record, std::string& out);
void serialize_new_comment(const NewComment& record, std::string& out);
// A NewReviewReply has the same JSON form as a NewComment.
void serialize_new_comment(const NewReviewReply& record, std::string& out);
void serialize_new_review(const NewReview& record, std::string& out);
void serialize_new_inline_finding(const NewInlineFinding& record, std::string& out);
void serialize_new_repository(const NewRepository& record, std::string& out);
void serialize_new_pull_request(const NewPullRequest& record, std::string& out);
void serialize_new_review_request(const NewReviewRequest& record, std::string& out);
void serialize_new_import(const NewImport& record, std::string& out);
void serialize_merge_pull_request(const MergePullRequest& record, std::string& out);
void serialize_pull_transition_body(const PullTransitionBody& record, std::string& out);
void serialize_label_create_body(const LabelCreateBody& record, std::string& out);
void serialize_edit_issue(const EditIssue& record, std::string& out);
void serialize_edit_pull_request(const EditPullRequest& record, std::string& out);

}  // namespace plx::api
