/*
 * Describes each operation of the service's API as a type in ops. Each type holds a constexpr
 * OperationSpec row plus its Response and Body types. kOperations lists those rows, and macros
 * generate the functions callers use. A call goes from `<op>_new`, through setters that each take
 * the OpBuilder by value and hand it back, to `<op>_send`, which consumes it and returns the typed
 * ApiResponse or a Failure. Every includer sees declarations of the whole surface, while only the
 * group file that defines PLX_API_DEFINE_<GROUP> gets that group's bodies. NewBuilder and
 * RepositorySetters map an operation type back to its generated functions for generic code.
 */
#pragma once

// The 33 operations of the service's API, each declared once: its row (id,
// method, path template, query parameters, body kind, success and documented
// error statuses) with its success record and body, followed by the named
// surface the rest of the program calls:
//
//   auto b = issue_view_new(client);                 // IssueViewBuilder
//   b = issue_view_owner(std::move(b), "octo");      // setters never fail
//   b = issue_view_repo(std::move(b), "hello");
//   b = issue_view_number(std::move(b), 42);
//   auto r = issue_view_send(std::move(b));          // Result<ApiResponse<Issue>>
//   if (!r) { /* r.error() is a Failure; find_api_error(r.error()) the ApiError */ }
//
// Setter kinds: owner/repo/run_id take a text (converted into the operation's
// constrained type), number/comment_id an unsigned integer, query parameters
// their text, enumeration or integer, `<op>_body` a body builder or a finished
// record as the operation's row says, `image_upload_body` the bytes.

#include <cstdint>
#include <string>
#include <utility>

#include "api/constrained.h"
#include "api/json/traits.h"
#include "api/json/untyped.h"
#include "api/records/checks.h"
#include "api/records/issue.h"
#include "api/records/pull.h"
#include "api/records/repository.h"
#include "api/records/request.h"
#include "api/records/review.h"
#include "api/records/run.h"
#include "api/request/body_traits.h"
#include "api/request/builder.h"
#include "api/request/operation_spec.h"

namespace plx::api {

// Enumerations of query parameters.
enum class IssueListState { open, all };
// Has the same two wire spellings as IssueListState but is a separate type, so pull_list_state
// accepts only this enumeration and issue_list_state only its own.
enum class PullListState { open, all };
// There is a single enumerator, so pull_view_include can only send include=comments. When the
// setter is never called, form_request_url leaves the parameter out.
enum class PullViewInclude { comments };

// Pairs each query enumeration with a name and its wire spellings. The wire array is listed in
// enumerator order with one entry per enumerator, so adding or reordering an enumerator means
// editing the array and its size to match.
template <>
struct EnumTraits<IssueListState> {
  static constexpr std::string_view name = "IssueListState";
  // Index 0 is "open" and index 1 is "all", mirroring the declaration order open, all.
  static constexpr std::array<std::string_view, 2> wire = {"open", "all"};
};
template <>
struct EnumTraits<PullListState> {
  static constexpr std::string_view name = "PullListState";
  static constexpr std::array<std::string_view, 2> wire = {"open", "all"};
};
template <>
struct EnumTraits<PullViewInclude> {
  static constexpr std::string_view name = "PullViewInclude";
  // There is one spelling only, so the array's declared size is 1 and must change with the list.
  static constexpr std::array<std::string_view, 1> wire = {"comments"};
};

namespace ops {

using enum HttpMethod;
using enum BodyKind;
using enum QueryKind;

// Account, repositories and imports.
struct MembershipView {
  // Has no path placeholders, query parameters or body, so the generated surface is just
  // membership_view_new and membership_view_send. The success body is kept as an UntypedObject.
  static constexpr OperationSpec spec{"membership_view", get, "/membership", {}, none, {200}, {401, 403}};
  using Response = UntypedObject;
  using Body = NoBody;
};
struct RepoList {
  // Uses an account-level path, so no owner or repo setters are generated for it and
  // set_repository cannot be used with it.
  static constexpr OperationSpec spec{"repo_list", get, "/repos", {}, none, {200}, {401, 402, 403, 409, 410}};
  using Response = RepositoryList;
  using Body = NoBody;
};
struct RepoCreate {
  // Its body kind is builder, so it pairs with BuilderBody<NewRepository>, and PLX_BODY_BUILDER is
  // the body macro that matches it below. 201 is its only success status.
  static constexpr OperationSpec spec{"repo_create", post, "/repos", {}, builder, {201}, {401, 402, 403, 409, 410, 422}};
  using Response = Repository;
  using Body = BuilderBody<NewRepository>;
};
struct GithubImportList {
  // Has no repository in its path and no query. Statuses other than 200 and its five documented
  // errors are classified as unexpected, with the body unread.
  static constexpr OperationSpec spec{"github_import_list", get, "/github/imports", {}, none, {200}, {401, 402, 403, 409, 410}};
  using Response = ImportJobList;
  using Body = NoBody;
};
struct GithubImportCreate {
  // Accepts with 202 rather than 201. A 201 reply is in neither of its sets, so execute_request
  // would report it as an unexpected response.
  static constexpr OperationSpec spec{"github_import_create", post, "/github/imports", {}, builder, {202}, {401, 402, 403, 409, 410, 422}};
  using Response = ImportAccepted;
  using Body = BuilderBody<NewImport>;
};

// Labels.
struct LabelList {
  // Documents only 402, 409 and 410 as errors. Any other status except 200, 401 included, is
  // treated as unexpected and its body is not read.
  static constexpr OperationSpec spec{"label_list", get, "/repos/{owner}/{repo}/labels", {}, none, {200}, {402, 409, 410}};
  using Response = UntypedObject;
  using Body = NoBody;
};
struct LabelCreate {
  // Its body kind is record, so callers hand a finished LabelCreateBody to label_create_body
  // rather than a builder. The response stays untyped.
  static constexpr OperationSpec spec{"label_create", post, "/repos/{owner}/{repo}/labels", {}, record, {201}, {402, 403, 409, 410, 422}};
  using Response = UntypedObject;
  using Body = RecordBody<LabelCreateBody>;
};

// Issues.
struct IssueList {
  // Its two query parameters, q as text and state as an enumeration, take the slots after owner
  // and repo in this order. form_request_url writes only those that were given, so setting only
  // state yields "?state=open".
  static constexpr OperationSpec spec{"issue_list", get, "/repos/{owner}/{repo}/issues", {{{"q", text}, {"state", enumeration}}}, none, {200}, kStatusE};
  using Response = api::IssueList;
  using Body = NoBody;
};
struct IssueCreate {
  // Uses kStatusEPlus as its documented error set, where the read-only issue rows use kStatusE.
  static constexpr OperationSpec spec{"issue_create", post, "/repos/{owner}/{repo}/issues", {}, builder, {201}, kStatusEPlus};
  using Response = Issue;
  using Body = BuilderBody<NewIssue>;
};
struct IssueView {
  // The path placeholders fill slots 0 to 2 (owner, repo, number), and comments_before fills slot
  // 3. Its kind is nonzero_u64, while issue_view_comments_before accepts any uint64_t.
  static constexpr OperationSpec spec{"issue_view", get, "/repos/{owner}/{repo}/issues/{number}", {{{"comments_before", nonzero_u64}}}, none, {200}, kStatusE};
  using Response = Issue;
  using Body = NoBody;
};
struct IssueEdit {
  // A PATCH that takes a finished EditIssue record through issue_edit_body and returns the updated
  // Issue.
  static constexpr OperationSpec spec{"issue_edit", patch, "/repos/{owner}/{repo}/issues/{number}", {}, record, {200}, kStatusEPlus};
  using Response = Issue;
  using Body = RecordBody<EditIssue>;
};
struct IssueClose {
  // A POST without a body. Close uses kStatusE and reopen uses kStatusEPlus, so their documented
  // error statuses are taken from different sets.
  static constexpr OperationSpec spec{"issue_close", post, "/repos/{owner}/{repo}/issues/{number}/close", {}, none, {200}, kStatusE};
  using Response = Issue;
  using Body = NoBody;
};
struct IssueReopen {
  static constexpr OperationSpec spec{"issue_reopen", post, "/repos/{owner}/{repo}/issues/{number}/reopen", {}, none, {200}, kStatusEPlus};
  using Response = Issue;
  using Body = NoBody;
};
struct IssueComment {
  // Uses the same NewComment record as IssueCommentEdit, but this row takes it through its
  // builder, while the edit row takes a finished record.
  static constexpr OperationSpec spec{"issue_comment", post, "/repos/{owner}/{repo}/issues/{number}/comments", {}, builder, {201}, kStatusEPlus};
  using Response = Comment;
  using Body = BuilderBody<NewComment>;
};
struct IssueCommentEdit {
  // form_request_url assigns path slots to placeholders strictly left to right. That means number
  // must hold path slot 2 and comment_id slot 3 for the URL to come out right.
  static constexpr OperationSpec spec{"issue_comment_edit", patch, "/repos/{owner}/{repo}/issues/{number}/comments/{comment_id}", {}, record, {200}, kStatusEPlus};
  using Response = Comment;
  using Body = RecordBody<NewComment>;
};

// Pull requests.
struct PullList {
  // state is its only query parameter, sent with the PullListState spellings.
  static constexpr OperationSpec spec{"pull_list", get, "/repos/{owner}/{repo}/pulls", {{{"state", enumeration}}}, none, {200}, kStatusE};
  using Response = PullRequestList;
  using Body = NoBody;
};
struct PullCreate {
  // A POST with a NewPullRequest builder body that returns the created PullRequest on 201.
  static constexpr OperationSpec spec{"pull_create", post, "/repos/{owner}/{repo}/pulls", {}, builder, {201}, kStatusEPlus};
  using Response = PullRequest;
  using Body = BuilderBody<NewPullRequest>;
};
struct PullView {
  // Its response type is PullRequestView rather than the PullRequest returned by create, edit and
  // merge. include is the only query parameter.
  static constexpr OperationSpec spec{"pull_view", get, "/repos/{owner}/{repo}/pulls/{number}", {{{"include", enumeration}}}, none, {200}, kStatusE};
  using Response = PullRequestView;
  using Body = NoBody;
};
struct PullEdit {
  // A PATCH with a finished EditPullRequest record that returns the updated PullRequest on 200.
  static constexpr OperationSpec spec{"pull_edit", patch, "/repos/{owner}/{repo}/pulls/{number}", {}, record, {200}, kStatusEPlus};
  using Response = PullRequest;
  using Body = RecordBody<EditPullRequest>;
};
struct PullMerge {
  // A POST whose success is 200, not 201, with a body built from a MergePullRequest builder.
  static constexpr OperationSpec spec{"pull_merge", post, "/repos/{owner}/{repo}/pulls/{number}/merge", {}, builder, {200}, kStatusEPlus};
  using Response = PullRequest;
  using Body = BuilderBody<MergePullRequest>;
};
struct PullTransition {
  // Spells out its own error list of 402, 409, 410 and 422 instead of a shared set, and keeps the
  // response untyped.
  static constexpr OperationSpec spec{"pull_transition", post, "/repos/{owner}/{repo}/pulls/{number}/transition", {}, record, {200}, {402, 409, 410, 422}};
  using Response = UntypedObject;
  using Body = RecordBody<PullTransitionBody>;
};
struct PullChecks {
  // Has no query or body and decodes the 200 body as PullRequestChecks.
  static constexpr OperationSpec spec{"pull_checks", get, "/repos/{owner}/{repo}/pulls/{number}/checks", {}, none, {200}, kStatusE};
  using Response = PullRequestChecks;
  using Body = NoBody;
};
// The only row with two success statuses. Both 200 and 202 come back as a RawResponse and are
// decoded into the same UntypedObject, so callers tell them apart by ApiResponse::status.
struct PullDiff {
  // Its error set of 401, 403, 404, 422 and 503 is spelled out. In the query, offset (offset_i64)
  // comes before path (diff_path), which is the order they are written in.
  static constexpr OperationSpec spec{"pull_diff", get, "/repos/{owner}/{repo}/pulls/{number}/diff", {{{"offset", offset_i64}, {"path", diff_path}}}, none, {200, 202}, {401, 403, 404, 422, 503}};
  using Response = UntypedObject;
  using Body = NoBody;
};

// Reviews.
struct PullReviewList {
  static constexpr OperationSpec spec{"pull_review_list", get, "/repos/{owner}/{repo}/pulls/{number}/reviews", {}, none, {200}, kStatusE};
  using Response = PullRequestReviewList;
  using Body = NoBody;
};
struct PullReviewSubmit {
  // Takes a finished NewReview record and returns the created PullRequestReview on 201.
  static constexpr OperationSpec spec{"pull_review_submit", post, "/repos/{owner}/{repo}/pulls/{number}/reviews", {}, record, {201}, kStatusEPlus};
  using Response = PullRequestReview;
  using Body = RecordBody<NewReview>;
};
struct PullReviewCommentEdit {
  // comment_id is the fourth path slot here, as in the other review rows that carry it. The body
  // is a finished NewComment record.
  static constexpr OperationSpec spec{"pull_review_comment_edit", patch, "/repos/{owner}/{repo}/pulls/{number}/reviews/{comment_id}", {}, record, {200}, kStatusEPlus};
  using Response = PullRequestComment;
  using Body = RecordBody<NewComment>;
};
struct PullReviewReply {
  // Shares its path prefix with the edit row and adds "/replies". Its body comes from a
  // NewReviewReply builder.
  static constexpr OperationSpec spec{"pull_review_reply", post, "/repos/{owner}/{repo}/pulls/{number}/reviews/{comment_id}/replies", {}, builder, {201}, kStatusEPlus};
  using Response = PullRequestComment;
  using Body = BuilderBody<NewReviewReply>;
};
struct PullReviewResolve {
  // Resolve and unresolve both have no body and both return PullRequestReviewThread. Their path
  // templates differ only in the last segment.
  static constexpr OperationSpec spec{"pull_review_resolve", post, "/repos/{owner}/{repo}/pulls/{number}/reviews/{comment_id}/resolve", {}, none, {200}, kStatusE};
  using Response = PullRequestReviewThread;
  using Body = NoBody;
};
struct PullReviewUnresolve {
  static constexpr OperationSpec spec{"pull_review_unresolve", post, "/repos/{owner}/{repo}/pulls/{number}/reviews/{comment_id}/unresolve", {}, none, {200}, kStatusE};
  using Response = PullRequestReviewThread;
  using Body = NoBody;
};
struct PullReviewRequest {
  // Takes a NewReviewRequest builder body and answers with a list of review requests rather than a
  // single record.
  static constexpr OperationSpec spec{"pull_review_request", post, "/repos/{owner}/{repo}/pulls/{number}/review-requests", {}, builder, {201}, kStatusEPlus};
  using Response = PullRequestReviewRequestList;
  using Body = BuilderBody<NewReviewRequest>;
};

// Runs and images.
struct RunList {
  // Its three query parameters are written in row order: event_type, pull_request, state. state
  // here takes text, unlike the enumerations IssueList and PullList use for their state.
  static constexpr OperationSpec spec{"run_list", get, "/repos/{owner}/{repo}/runs", {{{"event_type", text}, {"pull_request", nonzero_u64}, {"state", text}}}, none, {200}, kStatusEPlus};
  using Response = api::RunList;
  using Body = NoBody;
};
struct RunView {
  // run_id is a text path parameter. Its setter converts the text into RunViewRunId rather than
  // taking a number, and form_request_url still percent-encodes it.
  static constexpr OperationSpec spec{"run_view", get, "/repos/{owner}/{repo}/runs/{run_id}", {}, none, {200}, kStatusE};
  using Response = RunDetail;
  using Body = NoBody;
};
struct ImageUpload {
  // The only row with a bytes body, so image_upload_body takes the raw bytes. Its error set is
  // kStatusE widened by 413, 422, 429 and 503.
  static constexpr OperationSpec spec{"image_upload", post, "/repos/{owner}/{repo}/images", {{{"filename", QueryKind::filename, true}}}, bytes, {201}, kStatusE + StatusSet{413, 422, 429, 503}};
  using Response = UploadedImage;
  using Body = BytesBody;
};

}  // namespace ops

// Every operation's row, in the order above.
inline constexpr std::array<const OperationSpec*, 33> kOperations = {
    &ops::MembershipView::spec,   &ops::RepoList::spec,          &ops::RepoCreate::spec,
    &ops::GithubImportList::spec, &ops::GithubImportCreate::spec, &ops::LabelList::spec,
    &ops::LabelCreate::spec,      &ops::IssueList::spec,         &ops::IssueCreate::spec,
    &ops::IssueView::spec,        &ops::IssueEdit::spec,         &ops::IssueClose::spec,
    &ops::IssueReopen::spec,      &ops::IssueComment::spec,      &ops::IssueCommentEdit::spec,
    &ops::PullList::spec,         &ops::PullCreate::spec,        &ops::PullView::spec,
    &ops::PullEdit::spec,         &ops::PullMerge::spec,         &ops::PullTransition::spec,
    &ops::PullChecks::spec,       &ops::PullDiff::spec,          &ops::PullReviewList::spec,
    &ops::PullReviewSubmit::spec, &ops::PullReviewCommentEdit::spec, &ops::PullReviewReply::spec,
    &ops::PullReviewResolve::spec, &ops::PullReviewUnresolve::spec, &ops::PullReviewRequest::spec,
    &ops::RunList::spec,          &ops::RunView::spec,           &ops::ImageUpload::spec,
};

// --- the named surface -------------------------------------------------------

// Every function of the surface is declared here and compiled once: each
// group below is defined in its own operations_<group>.cpp, which includes
// this header with PLX_API_DEFINE_<GROUP>. There PLX_DEFINE(body) gives the
// function's body, everywhere else a plain `;`, so code that calls a few
// operations does not compile all of them, and the groups compile side by side.
#define PLX_BODY_OF(...) { __VA_ARGS__ }
// Both macros are variadic so that bodies containing commas, such as set_path_text<Op##Owner,
// "owner">(...), pass through as one argument. This one drops the arguments in the preprocessor,
// so the compiler never sees a body outside its group's file.
#define PLX_DECLARED_ONLY(...) ;

// The `<op>_new` of an operation, for code written once for several operations.
template <class Op>
struct NewBuilder;

// A new builder of operation Op, made by its compiled `<op>_new`.
template <class Op>
OpBuilder<Op> new_builder(const ApiClient& client) {
  // NewBuilder is only declared, so calling new_builder for an operation that PLX_OPERATION never
  // registered fails to compile.
  return NewBuilder<Op>::make(client);
}

// The owner and repo setters of an operation that has both path parameters.
template <class Op>
struct RepositorySetters;

// Sets both repository path parameters through the operation's own setters;
// each failed conversion is stored in its slot.
template <class Op>
OpBuilder<Op> set_repository(OpBuilder<Op> b, std::string owner, std::string repo) {
  // RepositorySetters is specialized only by PLX_OWNER_REPO, so this does not compile for the
  // account-level operations. Owner is set before repo, and a failed owner conversion does not
  // stop the repo setter from running.
  b = RepositorySetters<Op>::owner(std::move(b), std::move(owner));
  return RepositorySetters<Op>::repo(std::move(b), std::move(repo));
}

// Expands into a Builder alias, `<op>_new` and `<op>_send`, then registers `<op>_new` in
// NewBuilder. The specialization sits outside PLX_DEFINE, so every includer has it, and its
// function pointer binds at link time to the body in the group file.
#define PLX_OPERATION(op, Op)                                                                        \
  using Op##Builder = OpBuilder<ops::Op>;                                                            \
  Op##Builder op##_new(const ApiClient& client) PLX_DEFINE(return Op##Builder(client);)              \
  Result<ApiResponse<ops::Op::Response>> op##_send(Op##Builder b)                                    \
      PLX_DEFINE(return send_operation(std::move(b));)                                                \
  template <>                                                                                        \
  struct NewBuilder<ops::Op> {                                                                       \
    static constexpr auto make = &op##_new;                                                          \
  };
// Requires the constrained types Op##Owner and Op##Repo to exist, for example IssueViewOwner. The
// strings "owner" and "repo" name the path parameters being set. The pair of setters is also
// registered in RepositorySetters.
#define PLX_OWNER_REPO(op, Op)                                                                       \
  Op##Builder op##_owner(Op##Builder b, std::string value)                                           \
      PLX_DEFINE(return set_path_text<Op##Owner, "owner">(std::move(b), std::move(value));)          \
  Op##Builder op##_repo(Op##Builder b, std::string value)                                            \
      PLX_DEFINE(return set_path_text<Op##Repo, "repo">(std::move(b), std::move(value));)            \
  template <>                                                                                        \
  struct RepositorySetters<ops::Op> {                                                                \
    static constexpr auto owner = &op##_owner;                                                       \
    static constexpr auto repo = &op##_repo;                                                         \
  };
// Stringizes param, so PLX_PATH_NUMBER(issue_view, IssueView, number) produces issue_view_number,
// which passes "number" to set_path_number. Only numeric path placeholders use this macro.
#define PLX_PATH_NUMBER(op, Op, param)                                                               \
  Op##Builder op##_##param(Op##Builder b, uint64_t value)                                            \
      PLX_DEFINE(return set_path_number<#param>(std::move(b), value);)
// Used for rows whose body kind is builder. The parameter type is taken from BodyTraits of
// Body::Record, so the row's Body must be a wrapper that exposes Record, as BuilderBody does.
#define PLX_BODY_BUILDER(op, Op)                                                                     \
  Op##Builder op##_body(Op##Builder b, BodyTraits<ops::Op::Body::Record>::Builder value)             \
      PLX_DEFINE(return set_body_builder(std::move(b), std::move(value));)
// Used for rows whose body kind is record. It takes the finished record by value and moves it into
// the builder.
#define PLX_BODY_RECORD(op, Op)                                                                      \
  Op##Builder op##_body(Op##Builder b, ops::Op::Body::Record value)                                  \
      PLX_DEFINE(return set_body_record(std::move(b), std::move(value));)

#undef PLX_DEFINE
#ifdef PLX_API_DEFINE_ACCOUNT
// PLX_DEFINE is looked up each time a macro above is expanded, not when that macro was defined.
// Redefining it before each group therefore switches that group between bodies and bare
// declarations, and the preceding #undef is what makes the redefinition allowed.
#define PLX_DEFINE PLX_BODY_OF
#else
// Any includer that has not defined PLX_API_DEFINE_ACCOUNT gets only the declarations of this
// group.
#define PLX_DEFINE PLX_DECLARED_ONLY
#endif
// The five account-level operations get only new and send, plus a body setter where they create
// something. The two label operations also get owner and repo setters.
PLX_OPERATION(membership_view, MembershipView)
PLX_OPERATION(repo_list, RepoList)
PLX_OPERATION(repo_create, RepoCreate)
PLX_BODY_BUILDER(repo_create, RepoCreate)
PLX_OPERATION(github_import_list, GithubImportList)
PLX_OPERATION(github_import_create, GithubImportCreate)
PLX_BODY_BUILDER(github_import_create, GithubImportCreate)

PLX_OPERATION(label_list, LabelList)
PLX_OWNER_REPO(label_list, LabelList)
PLX_OPERATION(label_create, LabelCreate)
PLX_OWNER_REPO(label_create, LabelCreate)
PLX_BODY_RECORD(label_create, LabelCreate)

#undef PLX_DEFINE
#ifdef PLX_API_DEFINE_ISSUES
#define PLX_DEFINE PLX_BODY_OF
#else
#define PLX_DEFINE PLX_DECLARED_ONLY
#endif
PLX_OPERATION(issue_list, IssueList)
PLX_OWNER_REPO(issue_list, IssueList)
IssueListBuilder issue_list_q(IssueListBuilder b, std::string value)
    PLX_DEFINE(return set_query_text<"q">(std::move(b), std::move(value));)
IssueListBuilder issue_list_state(IssueListBuilder b, IssueListState value)
    PLX_DEFINE(return set_query_enum<"state">(std::move(b), value);)
PLX_OPERATION(issue_create, IssueCreate)
PLX_OWNER_REPO(issue_create, IssueCreate)
PLX_BODY_BUILDER(issue_create, IssueCreate)
PLX_OPERATION(issue_view, IssueView)
PLX_OWNER_REPO(issue_view, IssueView)
PLX_PATH_NUMBER(issue_view, IssueView, number)
IssueViewBuilder issue_view_comments_before(IssueViewBuilder b, uint64_t value)
    PLX_DEFINE(return set_query_number<"comments_before">(std::move(b), value);)
PLX_OPERATION(issue_edit, IssueEdit)
PLX_OWNER_REPO(issue_edit, IssueEdit)
PLX_PATH_NUMBER(issue_edit, IssueEdit, number)
PLX_BODY_RECORD(issue_edit, IssueEdit)
PLX_OPERATION(issue_close, IssueClose)
PLX_OWNER_REPO(issue_close, IssueClose)
PLX_PATH_NUMBER(issue_close, IssueClose, number)
PLX_OPERATION(issue_reopen, IssueReopen)
PLX_OWNER_REPO(issue_reopen, IssueReopen)
PLX_PATH_NUMBER(issue_reopen, IssueReopen, number)
PLX_OPERATION(issue_comment, IssueComment)
PLX_OWNER_REPO(issue_comment, IssueComment)
PLX_PATH_NUMBER(issue_comment, IssueComment, number)
PLX_BODY_BUILDER(issue_comment, IssueComment)
PLX_OPERATION(issue_comment_edit, IssueCommentEdit)
PLX_OWNER_REPO(issue_comment_edit, IssueCommentEdit)
PLX_PATH_NUMBER(issue_comment_edit, IssueCommentEdit, number)
PLX_PATH_NUMBER(issue_comment_edit, IssueCommentEdit, comment_id)
PLX_BODY_RECORD(issue_comment_edit, IssueCommentEdit)

#undef PLX_DEFINE
#ifdef PLX_API_DEFINE_PULLS
#define PLX_DEFINE PLX_BODY_OF
#else
#define PLX_DEFINE PLX_DECLARED_ONLY
#endif
PLX_OPERATION(pull_list, PullList)
PLX_OWNER_REPO(pull_list, PullList)
PullListBuilder pull_list_state(PullListBuilder b, PullListState value)
    PLX_DEFINE(return set_query_enum<"state">(std::move(b), value);)
PLX_OPERATION(pull_create, PullCreate)
PLX_OWNER_REPO(pull_create, PullCreate)
PLX_BODY_BUILDER(pull_create, PullCreate)
PLX_OPERATION(pull_view, PullView)
PLX_OWNER_REPO(pull_view, PullView)
PLX_PATH_NUMBER(pull_view, PullView, number)
PullViewBuilder pull_view_include(PullViewBuilder b, PullViewInclude value)
    PLX_DEFINE(return set_query_enum<"include">(std::move(b), value);)
PLX_OPERATION(pull_edit, PullEdit)
PLX_OWNER_REPO(pull_edit, PullEdit)
PLX_PATH_NUMBER(pull_edit, PullEdit, number)
PLX_BODY_RECORD(pull_edit, PullEdit)
PLX_OPERATION(pull_merge, PullMerge)
PLX_OWNER_REPO(pull_merge, PullMerge)
PLX_PATH_NUMBER(pull_merge, PullMerge, number)
PLX_BODY_BUILDER(pull_merge, PullMerge)
PLX_OPERATION(pull_transition, PullTransition)
PLX_OWNER_REPO(pull_transition, PullTransition)
PLX_PATH_NUMBER(pull_transition, PullTransition, number)
PLX_BODY_RECORD(pull_transition, PullTransition)
PLX_OPERATION(pull_checks, PullChecks)
PLX_OWNER_REPO(pull_checks, PullChecks)
PLX_PATH_NUMBER(pull_checks, PullChecks, number)
PLX_OPERATION(pull_diff, PullDiff)
PLX_OWNER_REPO(pull_diff, PullDiff)
PLX_PATH_NUMBER(pull_diff, PullDiff, number)
// Takes any integer: a negative one, or one above the signed 64-bit range, is
// stored as "conversion to `i64` for offset failed".
template <std::integral I>
  requires(!std::same_as<I, bool>)
PullDiffBuilder pull_diff_offset(PullDiffBuilder b, I value) {
  // Defined here for every includer, outside PLX_DEFINE, because a function template must be
  // visible wherever it is instantiated. The range check itself is left to set_query_offset: with
  // a uint64_t argument, 10 is accepted while 2^63 is stored as the failure.
  return set_query_offset<"offset">(std::move(b), value);
}
// The text is converted into PullDiffPath. A rejected value is kept as a failure in this
// parameter's slot and surfaces when the request is sent.
PullDiffBuilder pull_diff_path(PullDiffBuilder b, std::string value)
    PLX_DEFINE(return set_query_constrained<PullDiffPath, "path">(std::move(b), std::move(value));)

#undef PLX_DEFINE
#ifdef PLX_API_DEFINE_REVIEWS
#define PLX_DEFINE PLX_BODY_OF
#else
#define PLX_DEFINE PLX_DECLARED_ONLY
#endif
PLX_OPERATION(pull_review_list, PullReviewList)
PLX_OWNER_REPO(pull_review_list, PullReviewList)
PLX_PATH_NUMBER(pull_review_list, PullReviewList, number)
PLX_OPERATION(pull_review_submit, PullReviewSubmit)
PLX_OWNER_REPO(pull_review_submit, PullReviewSubmit)
PLX_PATH_NUMBER(pull_review_submit, PullReviewSubmit, number)
PLX_BODY_RECORD(pull_review_submit, PullReviewSubmit)
PLX_OPERATION(pull_review_comment_edit, PullReviewCommentEdit)
PLX_OWNER_REPO(pull_review_comment_edit, PullReviewCommentEdit)
PLX_PATH_NUMBER(pull_review_comment_edit, PullReviewCommentEdit, number)
PLX_PATH_NUMBER(pull_review_comment_edit, PullReviewCommentEdit, comment_id)
PLX_BODY_RECORD(pull_review_comment_edit, PullReviewCommentEdit)
PLX_OPERATION(pull_review_reply, PullReviewReply)
PLX_OWNER_REPO(pull_review_reply, PullReviewReply)
PLX_PATH_NUMBER(pull_review_reply, PullReviewReply, number)
PLX_PATH_NUMBER(pull_review_reply, PullReviewReply, comment_id)
PLX_BODY_BUILDER(pull_review_reply, PullReviewReply)
PLX_OPERATION(pull_review_resolve, PullReviewResolve)
PLX_OWNER_REPO(pull_review_resolve, PullReviewResolve)
PLX_PATH_NUMBER(pull_review_resolve, PullReviewResolve, number)
PLX_PATH_NUMBER(pull_review_resolve, PullReviewResolve, comment_id)
PLX_OPERATION(pull_review_unresolve, PullReviewUnresolve)
PLX_OWNER_REPO(pull_review_unresolve, PullReviewUnresolve)
PLX_PATH_NUMBER(pull_review_unresolve, PullReviewUnresolve, number)
PLX_PATH_NUMBER(pull_review_unresolve, PullReviewUnresolve, comment_id)
PLX_OPERATION(pull_review_request, PullReviewRequest)
PLX_OWNER_REPO(pull_review_request, PullReviewRequest)
PLX_PATH_NUMBER(pull_review_request, PullReviewRequest, number)
PLX_BODY_BUILDER(pull_review_request, PullReviewRequest)

#undef PLX_DEFINE
#ifdef PLX_API_DEFINE_RUNS
#define PLX_DEFINE PLX_BODY_OF
#else
#define PLX_DEFINE PLX_DECLARED_ONLY
#endif
PLX_OPERATION(run_list, RunList)
PLX_OWNER_REPO(run_list, RunList)
RunListBuilder run_list_event_type(RunListBuilder b, std::string value)
    PLX_DEFINE(return set_query_text<"event_type">(std::move(b), std::move(value));)
RunListBuilder run_list_pull_request(RunListBuilder b, uint64_t value)
    PLX_DEFINE(return set_query_number<"pull_request">(std::move(b), value);)
RunListBuilder run_list_state(RunListBuilder b, std::string value)
    PLX_DEFINE(return set_query_text<"state">(std::move(b), std::move(value));)
PLX_OPERATION(run_view, RunView)
PLX_OWNER_REPO(run_view, RunView)
RunViewBuilder run_view_run_id(RunViewBuilder b, std::string value)
    PLX_DEFINE(return set_path_text<RunViewRunId, "run_id">(std::move(b), std::move(value));)

PLX_OPERATION(image_upload, ImageUpload)
PLX_OWNER_REPO(image_upload, ImageUpload)
ImageUploadBuilder image_upload_filename(ImageUploadBuilder b, std::string value)
    PLX_DEFINE(return set_query_constrained<ImageUploadFilename, "filename">(std::move(b), std::move(value));)
ImageUploadBuilder image_upload_body(ImageUploadBuilder b, std::string bytes)
    PLX_DEFINE(return set_body_bytes(std::move(b), std::move(bytes));)

#undef PLX_DEFINE
#undef PLX_BODY_OF
#undef PLX_DECLARED_ONLY
#undef PLX_OPERATION
#undef PLX_OWNER_REPO
#undef PLX_PATH_NUMBER
#undef PLX_BODY_BUILDER
#undef PLX_BODY_RECORD

}  // namespace plx::api
