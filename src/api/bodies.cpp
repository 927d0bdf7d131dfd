/*
 * Implements the body builders' setters, their conversions into request records, and the compact
 * writers. Each setter takes the builder by value, replaces one slot and returns the builder. The
 * six setters for constrained text run checked_slot, so a failed check is stored in the slot
 * rather than raised. Each conversion passes every slot, in the record's field order, to
 * convert_slots. That function rejects a mismatched slot list at compile time and returns the
 * first failing slot's text at run time. Each writer forwards to write_compact.
 */
#include "api/bodies.h"

#include "api/json/codec.h"
#include "api/records/request_desc.h"

namespace plx::api {

// ---- setters ---------------------------------------------------------------------

NewIssueBuilder new_issue_builder_title(NewIssueBuilder builder, std::string title) {
  // An empty title fails validate_text_1_to_500 with 0 < 1 characters. The slot then holds "error
  // converting supplied value for title: shorter than 1 characters" until a later call replaces
  // it.
  builder.title = checked_slot<NewIssueTitle>(std::move(title), "title");
  return builder;
}

NewCommentBuilder new_comment_builder_body(NewCommentBuilder builder, std::string body) {
  builder.body = checked_slot<NewCommentBody>(std::move(body), "body");
  return builder;
}

NewReviewReplyBuilder new_review_reply_builder_body(NewReviewReplyBuilder builder, std::string body) {
  builder.body = checked_slot<NewReviewReplyBody>(std::move(body), "body");
  return builder;
}

// A name of 101 characters stores "error converting supplied value for name: longer than 100
// characters", because the maximum is checked before the minimum.
NewRepositoryBuilder new_repository_builder_name(NewRepositoryBuilder builder, std::string name) {
  builder.name = checked_slot<NewRepositoryName>(std::move(name), "name");
  return builder;
}

NewPullRequestBuilder new_pull_request_builder_source_ref(NewPullRequestBuilder builder, std::string source_ref) {
  builder.source_ref = checked_slot<NewPullRequestSourceRef>(std::move(source_ref), "source_ref");
  return builder;
}

NewPullRequestBuilder new_pull_request_builder_title(NewPullRequestBuilder builder, std::string title) {
  builder.title = checked_slot<NewPullRequestTitle>(std::move(title), "title");
  return builder;
}

// A plain setter cannot fail. After it runs the slot always holds a value, even the empty string.
NewIssueBuilder new_issue_builder_body(NewIssueBuilder builder, std::string body) {
  builder.body = std::move(body);
  return builder;
}

// Passing std::nullopt makes the description absent again. It does not count as a failure.
NewRepositoryBuilder new_repository_builder_description(NewRepositoryBuilder builder,
                                                        std::optional<NewRepositoryDescription> description) {
  builder.description = std::move(description);
  return builder;
}

NewRepositoryBuilder new_repository_builder_owner(NewRepositoryBuilder builder, std::optional<std::string> owner) {
  builder.owner = std::move(owner);
  return builder;
}

NewRepositoryBuilder new_repository_builder_visibility(NewRepositoryBuilder builder,
                                                       NewRepositoryVisibility visibility) {
  builder.visibility = visibility;
  return builder;
}

NewPullRequestBuilder new_pull_request_builder_body(NewPullRequestBuilder builder, std::string body) {
  builder.body = std::move(body);
  return builder;
}

NewPullRequestBuilder new_pull_request_builder_draft(NewPullRequestBuilder builder, bool draft) {
  builder.draft = draft;
  return builder;
}

NewPullRequestBuilder new_pull_request_builder_target_ref(NewPullRequestBuilder builder,
                                                          std::optional<NewPullRequestTargetRef> target_ref) {
  builder.target_ref = std::move(target_ref);
  return builder;
}

// Each item is already checked by the caller. An empty vector is accepted and still clears the "no
// value supplied for usernames" failure.
NewReviewRequestBuilder new_review_request_builder_usernames(NewReviewRequestBuilder builder,
                                                             std::vector<NewReviewRequestUsernamesItem> usernames) {
  builder.usernames = std::move(usernames);
  return builder;
}

NewImportBuilder new_import_builder_org(NewImportBuilder builder, std::optional<std::string> org) {
  builder.org = std::move(org);
  return builder;
}

// Any vector, even an empty one, replaces the unsupplied failure the default builder holds.
NewImportBuilder new_import_builder_repositories(NewImportBuilder builder, std::vector<std::uint64_t> repositories) {
  builder.repositories = std::move(repositories);
  return builder;
}

MergePullRequestBuilder merge_pull_request_builder_expected_head(
    MergePullRequestBuilder builder, std::optional<MergePullRequestExpectedHead> expected_head) {
  builder.expected_head = std::move(expected_head);
  return builder;
}

MergePullRequestBuilder merge_pull_request_builder_strategy(MergePullRequestBuilder builder,
                                                            std::optional<MergePullRequestStrategy> strategy) {
  builder.strategy = strategy;
  return builder;
}

// ---- conversions: slots passed in field order ---------------------------------------

namespace {

// Builds Rec from slots given in its field order (checked at compile time
// against the record's description): the first failing slot's text, or the
// record holding every slot's value.
template <class Rec, class... T, std::size_t... I>
Result<Rec, std::string> convert_slots(std::index_sequence<I...>, FieldSlot<T>&&... slots) {
  using Info = json::RecordInfo<Rec>;
  // Info::K is the record's field count, so a conversion that leaves out or adds a slot does not
  // compile.
  static_assert(sizeof...(T) == Info::K, "a builder has one slot per field of its record");
  // Each slot's type is compared with the field type at the same position. Two adjacent fields of
  // the same type, such as color and name of LabelCreateBody, can be swapped without this check
  // noticing.
  static_assert((std::is_same_v<T, typename Info::template ValueAt<I>> && ...),
                "builder slots must follow the record's field order and types");
  // This points at the first failing slot's text, or stays null if every slot holds a value.
  const std::string* failure = nullptr;
  ((failure == nullptr && !slots.ok() ? (failure = &slots.error().text, 0) : 0), ...);
  // The text is copied out because the slots are owned by the caller's moved builder and end with
  // this call.
  if (failure != nullptr) return std::string(*failure);
  // Every slot is known to hold a value here. Each is moved into the record's aggregate
  // initialiser in field order.
  return Rec{std::move(slots).value()...};
}

template <class Rec, class... T>
Result<Rec, std::string> convert_slots(FieldSlot<T>&&... slots) {
  // This generates the indices 0..N-1 that the field-order check above pairs with each slot.
  return convert_slots<Rec>(std::index_sequence_for<T...>{}, std::move(slots)...);
}

}  // namespace

// Body defaults to the empty string, so only an unset or failed title can make this conversion
// fail.
Result<NewIssue, std::string> new_issue_from_builder(NewIssueBuilder b) {
  return convert_slots<NewIssue>(std::move(b.body), std::move(b.title));
}
Result<NewComment, std::string> new_comment_from_builder(NewCommentBuilder b) {
  return convert_slots<NewComment>(std::move(b.body));
}
Result<NewReviewReply, std::string> new_review_reply_from_builder(NewReviewReplyBuilder b) {
  return convert_slots<NewReviewReply>(std::move(b.body));
}
Result<NewReview, std::string> new_review_from_builder(NewReviewBuilder b) {
  // Of these four slots, only commit_sha starts unsupplied. Body, comments and verdict have
  // defaults.
  return convert_slots<NewReview>(std::move(b.body), std::move(b.comments), std::move(b.commit_sha),
                                  std::move(b.verdict));
}
Result<NewRepository, std::string> new_repository_from_builder(NewRepositoryBuilder b) {
  return convert_slots<NewRepository>(std::move(b.description), std::move(b.name), std::move(b.owner),
                                      std::move(b.visibility));
}
Result<NewPullRequest, std::string> new_pull_request_from_builder(NewPullRequestBuilder b) {
  return convert_slots<NewPullRequest>(std::move(b.body), std::move(b.draft), std::move(b.source_ref),
                                       std::move(b.target_ref), std::move(b.title));
}
Result<NewReviewRequest, std::string> new_review_request_from_builder(NewReviewRequestBuilder b) {
  return convert_slots<NewReviewRequest>(std::move(b.usernames));
}
Result<NewImport, std::string> new_import_from_builder(NewImportBuilder b) {
  return convert_slots<NewImport>(std::move(b.org), std::move(b.repositories));
}
Result<MergePullRequest, std::string> merge_pull_request_from_builder(MergePullRequestBuilder b) {
  // Both slots default to std::nullopt, so converting an untouched builder always succeeds.
  return convert_slots<MergePullRequest>(std::move(b.expected_head), std::move(b.strategy));
}
Result<PullTransitionBody, std::string> pull_transition_body_from_builder(PullTransitionBodyBuilder b) {
  // Action starts unsupplied, so a default builder converts to "no value supplied for action".
  return convert_slots<PullTransitionBody>(std::move(b.action), std::move(b.target_ref));
}
Result<LabelCreateBody, std::string> label_create_body_from_builder(LabelCreateBodyBuilder b) {
  // Color and name both start unsupplied. When both are missing, color is reported, because it
  // comes first.
  return convert_slots<LabelCreateBody>(std::move(b.color), std::move(b.description), std::move(b.name));
}
Result<EditIssue, std::string> edit_issue_from_builder(EditIssueBuilder b) {
  // Every field is optional and starts as std::nullopt, so a default builder converts to an edit
  // that changes nothing.
  return convert_slots<EditIssue>(std::move(b.assignees), std::move(b.body), std::move(b.labels), std::move(b.title));
}
Result<EditPullRequest, std::string> edit_pull_request_from_builder(EditPullRequestBuilder b) {
  return convert_slots<EditPullRequest>(std::move(b.body), std::move(b.expected_body), std::move(b.title));
}

// ---- compact writers ----------------------------------------------------------------

void serialize_new_issue(const NewIssue& r, std::string& out) { write_compact(r, out); }
void serialize_new_comment(const NewComment& r, std::string& out) { write_compact(r, out); }
void serialize_new_comment(const NewReviewReply& r, std::string& out) { write_compact(r, out); }
void serialize_new_review(const NewReview& r, std::string& out) { write_compact(r, out); }
void serialize_new_inline_finding(const NewInlineFinding& r, std::string& out) { write_compact(r, out); }
void serialize_new_repository(const NewRepository& r, std::string& out) { write_compact(r, out); }
void serialize_new_pull_request(const NewPullRequest& r, std::string& out) { write_compact(r, out); }
void serialize_new_review_request(const NewReviewRequest& r, std::string& out) { write_compact(r, out); }
void serialize_new_import(const NewImport& r, std::string& out) { write_compact(r, out); }
void serialize_merge_pull_request(const MergePullRequest& r, std::string& out) { write_compact(r, out); }
void serialize_pull_transition_body(const PullTransitionBody& r, std::string& out) { write_compact(r, out); }
void serialize_label_create_body(const LabelCreateBody& r, std::string& out) { write_compact(r, out); }
void serialize_edit_issue(const EditIssue& r, std::string& out) { write_compact(r, out); }
void serialize_edit_pull_request(const EditPullRequest& r, std::string& out) { write_compact(r, out); }

}  // namespace plx::api
