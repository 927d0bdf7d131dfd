// Every record description against the field tables of the API: the record's
// name, its field count (the K of "struct X with K elements"), and each
// field's JSON name and presence kind in field order.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "api/records/records.h"

namespace plx::api {
namespace {

// Short aliases for the presence kinds keep each table row to a field name and a two-letter kind.
constexpr Presence R = Presence::Required;
constexpr Presence OO = Presence::OptionalOmitted;
constexpr Presence ON = Presence::OptionalNull;
constexpr Presence LE = Presence::ListOmittedWhenEmpty;
constexpr Presence RL = Presence::RequiredList;
constexpr Presence D = Presence::Defaulted;

using Table = std::vector<std::pair<std::string_view, Presence>>;

// Compares one record's name, field names and presence kinds with a table. The table's size is the
// field count K that appears in messages such as "struct NewReview with 4 elements".
template <class T>
void expect_described(std::string_view name, const Table& table) {
  // Tags every failure below with the record name, since many records are checked in one test.
  SCOPED_TRACE(std::string(name));
  EXPECT_EQ(record_name<T>(), name);
  const auto names = record_field_names<T>();
  const auto presence = record_field_presence<T>();
  // ASSERT ends this record's checks on a size mismatch, so the loop never indexes past the end of
  // names or presence.
  ASSERT_EQ(names.size(), table.size()) << "field count";
  for (std::size_t i = 0; i < table.size(); ++i) {
    EXPECT_EQ(names[i], table[i].first) << "field " << i;
    EXPECT_EQ(presence[i], table[i].second) << "presence of " << table[i].first;
    // Requires strictly increasing names by byte comparison, so fields are in alphabetical order
    // and no name repeats. A name that is a prefix of another sorts first, as "comments" does
    // before "comments_next_before".
    if (i > 0) {
      EXPECT_LT(names[i - 1], names[i]) << "byte order";
    }
  }
}

TEST(RecordDescriptions, ResponseRecords) {
  // Issue marks all its list fields LE, while kind, number, state and title are R and body is ON.
  expect_described<Issue>("Issue", {{"assignees", LE}, {"available_labels", LE}, {"blocked_by", LE}, {"blocks", LE},
                                    {"body", ON}, {"comments", LE}, {"comments_next_before", OO}, {"kind", R},
                                    {"labels", LE}, {"llm_authored", OO}, {"number", R}, {"state", R},
                                    {"title", R}});
  expect_described<IssueList>("IssueList", {{"items", RL}});
  // Comment and PullRequestComment share field names but not presence. In Comment, author,
  // edited_at and parent_id are OO where PullRequestComment has ON, and created_at is OO against
  // R, so the two records are not interchangeable.
  expect_described<Comment>("Comment", {{"author", OO}, {"body", R}, {"created_at", OO}, {"edited_at", OO},
                                        {"id", R}, {"llm_authored", OO}, {"parent_id", OO}});
  expect_described<PullRequest>("PullRequest", {{"base_sha", OO}, {"body", ON}, {"head_sha", OO}, {"kind", R},
                                                {"llm_authored", OO}, {"mergeable", R}, {"number", R},
                                                {"opened_at", R}, {"source_ref", R}, {"state", R},
                                                {"target_ref", R}, {"title", R}});
  expect_described<PullRequestList>("PullRequestList", {{"items", RL}});
  expect_described<PullRequestComment>("PullRequestComment",
                                       {{"author", ON}, {"body", R}, {"created_at", R}, {"edited_at", ON}, {"id", R},
                                        {"llm_authored", OO}, {"parent_id", ON}});
  expect_described<PullRequestReview>("PullRequestReview", {{"author", ON}, {"body", ON}, {"commit_sha", R},
                                                            {"id", R}, {"llm_authored", OO},
                                                            {"submitted_at", R}, {"verdict", R}});
  expect_described<PullRequestReviewThread>(
      "PullRequestReviewThread", {{"comments", RL}, {"commit_sha", R}, {"id", R}, {"line", R}, {"outdated", R},
                                  {"path", R}, {"resolved", R}, {"resolved_by", ON}, {"side", R},
                                  {"start_line", ON}});
  expect_described<PullRequestReviewList>("PullRequestReviewList", {{"reviews", RL}, {"threads", RL}});
  expect_described<PullRequestReviewRequest>("PullRequestReviewRequest",
                                             {{"head_sha", R}, {"id", R}, {"requested_at", R}, {"state", R},
                                              {"username", R}});
  expect_described<PullRequestReviewRequestList>("PullRequestReviewRequestList", {{"requests", RL}});
  // The view's comments, reviews and threads are LE, whereas the list records above hold their
  // items as RL.
  expect_described<PullRequestView>("PullRequestView",
                                    {{"comments", LE}, {"pull", R}, {"reviews", LE}, {"threads", LE}});
  expect_described<PullRequestChecks>("PullRequestChecks",
                                      {{"head_sha", R}, {"number", R}, {"required_checks", RL},
                                       {"required_state", R}, {"state", R}, {"statuses", RL}});
  expect_described<RequiredCheck>("RequiredCheck", {{"context", R}, {"state", R}});
  expect_described<CommitStatus>("CommitStatus", {{"context", R}, {"created_at", R}, {"description", OO},
                                                  {"state", R}, {"target_url", OO}});
  // In run records the timing and result fields are ON, while id, sha, state, event_type and
  // created_at stay R.
  expect_described<ManagedRun>("ManagedRun", {{"conclusion_detail", ON}, {"created_at", R},
                                              {"duration_seconds", ON}, {"event_type", R}, {"finished_at", ON},
                                              {"id", R}, {"pull_request_number", ON}, {"ref", ON}, {"sha", R},
                                              {"started_at", ON}, {"state", R}, {"tier_name", ON}});
  expect_described<ManagedRunStep>("ManagedRunStep", {{"duration_seconds", ON}, {"exit_code", ON},
                                                      {"finished_at", ON}, {"id", R}, {"log", R}, {"name", ON},
                                                      {"position", R}, {"started_at", ON}, {"state", R}});
  expect_described<RunList>("RunList", {{"runs", RL}});
  expect_described<RunDetail>("RunDetail", {{"run", R}, {"steps", RL}});
  expect_described<Repository>("Repository", {{"default_branch", R}, {"full_name", R}, {"id", R}, {"name", R},
                                              {"visibility", R}});
  expect_described<RepositoryList>("RepositoryList", {{"repositories", RL}});
  expect_described<ImportJob>("ImportJob", {{"completed", R}, {"current_repository", OO}, {"error", OO},
                                            {"id", R}, {"state", R}, {"total", R}});
  expect_described<ImportJobList>("ImportJobList", {{"imports", RL}});
  expect_described<ImportAccepted>("ImportAccepted", {{"id", R}, {"state", R}});
  expect_described<UploadedImage>("UploadedImage", {{"markdown", R}, {"url", R}});
  // Only error is required; errors is LE and the other two are OO.
  expect_described<Error>("Error", {{"billing_url", OO}, {"code", OO}, {"error", R}, {"errors", LE}});
}

// Request bodies follow the same ordering rule. Their presence kinds decide what the
// input-document tests expect to be dropped or kept when a body is sent again.
TEST(RecordDescriptions, RequestBodies) {
  expect_described<NewIssue>("NewIssue", {{"body", R}, {"title", R}});
  expect_described<NewComment>("NewComment", {{"body", R}});
  expect_described<NewReviewReply>("NewReviewReply", {{"body", R}});
  // verdict is the only D field in either table; a NewReview read without a verdict is sent with
  // "commented".
  expect_described<NewReview>("NewReview", {{"body", OO}, {"comments", LE}, {"commit_sha", R}, {"verdict", D}});
  expect_described<NewInlineFinding>("NewInlineFinding", {{"body", R}, {"line", R}, {"path", R}, {"side", R},
                                                          {"start_line", OO}});
  expect_described<NewRepository>("NewRepository", {{"description", OO}, {"name", R}, {"owner", OO},
                                                    {"visibility", R}});
  // target_ref is OO while the other four fields are R, including the flag draft.
  expect_described<NewPullRequest>("NewPullRequest", {{"body", R}, {"draft", R}, {"source_ref", R},
                                                      {"target_ref", OO}, {"title", R}});
  expect_described<NewReviewRequest>("NewReviewRequest", {{"usernames", RL}});
  expect_described<NewImport>("NewImport", {{"org", OO}, {"repositories", RL}});
  expect_described<MergePullRequest>("MergePullRequest", {{"expected_head", OO}, {"strategy", OO}});
  expect_described<PullTransitionBody>("PullTransitionBody", {{"action", R}, {"target_ref", OO}});
  expect_described<LabelCreateBody>("LabelCreateBody", {{"color", R}, {"description", OO}, {"name", R}});
  // Every field of EditIssue is OO, even the lists, so unlike an LE list an empty labels list is
  // sent as [] rather than dropped.
  expect_described<EditIssue>("EditIssue", {{"assignees", OO}, {"body", OO}, {"labels", OO}, {"title", OO}});
  // All three fields are OO, so a body built from an object of nulls is sent as {}.
  expect_described<EditPullRequest>("EditPullRequest", {{"body", OO}, {"expected_body", OO}, {"title", OO}});
}

}  // namespace
}  // namespace plx::api
