// Body builders: default slots, converting setters, conversion in field order,
// and the compact form of every request body.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/bodies.h"

namespace plx::api {
namespace {

// The compact body, or "failure: " and the conversion's text.
template <class Rec>
std::string body_or_failure(Result<Rec, std::string> converted) {
  // Folds success and failure into one string so each table row is a single comparison; the
  // conversion's failure text follows the prefix unchanged.
  if (!converted) return "failure: " + converted.error();
  return write_compact(*converted);
}

// Parses text into the constrained type C, recording a test failure if the text is rejected. It is
// used only for inputs that each case expects to be valid.
template <class C>
C checked(std::string text) {
  auto parsed = C::parse(std::move(text));
  EXPECT_TRUE(parsed.ok());
  // Returns the parsed value for use as a setter argument or struct field.
  return std::move(parsed).value();
}

// A 40-character hex text, used for expected_head and commit_sha.
const std::string kSha = "0123456789abcdef0123456789abcdef01234567";

// Builders are threaded through free functions: each setter takes a builder and returns it
// updated, and the matching *_from_builder turns it into a body or a failure text. Failures
// surface only at *_from_builder. It checks fields in the body's field order and reports the first
// unset or rejected one, so source_ref's failure wins over an over-long title whatever order the
// setters ran in.
TEST(BodyBuilders, ConvertInFieldOrder) {
  // One character over the 500 that the title failure message names.
  const std::string long_title(501, 'x');
  struct Case {
    // Label printed when the row fails.
    const char* what;
    // The compact body or the failure text, produced when the table is built.
    std::string got;
    std::string expected;
  };
  // Setting a field again replaces an earlier rejected value, as the second title "T" does. Unset
  // optional fields take defaults (body "", draft false, visibility private) or are left out, so
  // merge and edit bodies with nothing set write {}. An empty usernames list counts as supplied,
  // unlike never calling the setter. Setting only org still fails for repositories.
  const Case cases[] = {
      {"issue with a title", body_or_failure(new_issue_from_builder(new_issue_builder_title(new_issue_builder_default(), "T"))),
       R"({"body":"","title":"T"})"},
      {"issue with nothing set", body_or_failure(new_issue_from_builder(new_issue_builder_default())),
       "failure: no value supplied for title"},
      {"issue with an empty title",
       body_or_failure(new_issue_from_builder(new_issue_builder_title(new_issue_builder_default(), ""))),
       "failure: error converting supplied value for title: shorter than 1 characters"},
      {"issue with a long title",
       body_or_failure(new_issue_from_builder(new_issue_builder_title(new_issue_builder_default(), long_title))),
       "failure: error converting supplied value for title: longer than 500 characters"},
      {"issue title set again replaces the failure",
       body_or_failure(new_issue_from_builder(new_issue_builder_title(
           new_issue_builder_body(new_issue_builder_title(new_issue_builder_default(), ""), "line\n\"q\""), "T"))),
       R"({"body":"line\n\"q\"","title":"T"})"},
      {"pull request with nothing set", body_or_failure(new_pull_request_from_builder(new_pull_request_builder_default())),
       "failure: no value supplied for source_ref"},
      {"source_ref is checked before title whatever the setter order",
       body_or_failure(new_pull_request_from_builder(new_pull_request_builder_source_ref(
           new_pull_request_builder_title(new_pull_request_builder_default(), long_title), ""))),
       "failure: error converting supplied value for source_ref: shorter than 1 characters"},
      {"pull request with source_ref and title",
       body_or_failure(new_pull_request_from_builder(new_pull_request_builder_title(
           new_pull_request_builder_source_ref(new_pull_request_builder_default(), "feat"), "T"))),
       R"({"body":"","draft":false,"source_ref":"feat","title":"T"})"},
      {"pull request with every field",
       body_or_failure(new_pull_request_from_builder(new_pull_request_builder_target_ref(
           new_pull_request_builder_draft(
               new_pull_request_builder_body(
                   new_pull_request_builder_title(
                       new_pull_request_builder_source_ref(new_pull_request_builder_default(), "feat"), "T"),
                   "b"),
               true),
           checked<NewPullRequestTargetRef>("main")))),
       R"({"body":"b","draft":true,"source_ref":"feat","target_ref":"main","title":"T"})"},
      {"repository with a name", body_or_failure(new_repository_from_builder(new_repository_builder_name(new_repository_builder_default(), "x"))),
       R"({"name":"x","visibility":"private"})"},
      {"repository with nothing set", body_or_failure(new_repository_from_builder(new_repository_builder_default())),
       "failure: no value supplied for name"},
      {"repository name too long",
       body_or_failure(new_repository_from_builder(new_repository_builder_name(new_repository_builder_default(), std::string(101, 'n')))),
       "failure: error converting supplied value for name: longer than 100 characters"},
      {"repository with every field",
       body_or_failure(new_repository_from_builder(new_repository_builder_visibility(
           new_repository_builder_owner(
               new_repository_builder_description(new_repository_builder_name(new_repository_builder_default(), "x"),
                                                  checked<NewRepositoryDescription>("")),
               "org"),
           NewRepositoryVisibility::public_))),
       R"({"description":"","name":"x","owner":"org","visibility":"public"})"},
      {"comment body empty", body_or_failure(new_comment_from_builder(new_comment_builder_body(new_comment_builder_default(), ""))),
       "failure: error converting supplied value for body: shorter than 1 characters"},
      {"comment never set", body_or_failure(new_comment_from_builder(new_comment_builder_default())),
       "failure: no value supplied for body"},
      {"reply body empty",
       body_or_failure(new_review_reply_from_builder(new_review_reply_builder_body(new_review_reply_builder_default(), ""))),
       "failure: error converting supplied value for body: shorter than 1 characters"},
      {"review request never set", body_or_failure(new_review_request_from_builder(new_review_request_builder_default())),
       "failure: no value supplied for usernames"},
      {"review request with no names",
       body_or_failure(new_review_request_from_builder(new_review_request_builder_usernames(new_review_request_builder_default(), {}))),
       R"({"usernames":[]})"},
      {"review request with names",
       body_or_failure(new_review_request_from_builder(new_review_request_builder_usernames(
           new_review_request_builder_default(),
           {checked<NewReviewRequestUsernamesItem>("alice"), checked<NewReviewRequestUsernamesItem>("bob")}))),
       R"({"usernames":["alice","bob"]})"},
      {"import never set", body_or_failure(new_import_from_builder(new_import_builder_org(new_import_builder_default(), "o"))),
       "failure: no value supplied for repositories"},
      {"import ids in order",
       body_or_failure(new_import_from_builder(new_import_builder_repositories(new_import_builder_default(), {12, 7}))),
       R"({"repositories":[12,7]})"},
      {"merge with nothing set", body_or_failure(merge_pull_request_from_builder(merge_pull_request_builder_default())),
       "{}"},
      {"merge with a strategy",
       body_or_failure(merge_pull_request_from_builder(
           merge_pull_request_builder_strategy(merge_pull_request_builder_default(), MergePullRequestStrategy::squash))),
       R"({"strategy":"squash"})"},
      {"merge with both",
       body_or_failure(merge_pull_request_from_builder(merge_pull_request_builder_expected_head(
           merge_pull_request_builder_strategy(merge_pull_request_builder_default(), MergePullRequestStrategy::merge),
           checked<MergePullRequestExpectedHead>(kSha)))),
       R"({"expected_head":")" + kSha + R"(","strategy":"merge"})"},
      {"review default", body_or_failure(new_review_from_builder(new_review_builder_default())),
       "failure: no value supplied for commit_sha"},
      {"transition default", body_or_failure(pull_transition_body_from_builder(pull_transition_body_builder_default())),
       "failure: no value supplied for action"},
      {"label default", body_or_failure(label_create_body_from_builder(label_create_body_builder_default())),
       "failure: no value supplied for color"},
      {"edit issue default", body_or_failure(edit_issue_from_builder(edit_issue_builder_default())), "{}"},
      {"edit pull request default", body_or_failure(edit_pull_request_from_builder(edit_pull_request_builder_default())),
       "{}"},
  };
  // Each row's result was computed when the table was built; the loop only compares, printing the
  // row's label on a mismatch. An empty description is accepted here, while an empty comment body
  // is rejected.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

// The serialize_* writers append the compact body to the string they are given, as reply_out keeps
// its prefix. serialize_new_comment also takes the body built by the review reply builder.
TEST(BodyWriters, NamedCompactWriters) {
  auto reply = new_review_reply_from_builder(new_review_reply_builder_body(new_review_reply_builder_default(), "thanks"));
  // ASSERT stops the test before *reply is used if the conversion failed.
  ASSERT_TRUE(reply.ok());
  auto comment = new_comment_from_builder(new_comment_builder_body(new_comment_builder_default(), "thanks"));
  ASSERT_TRUE(comment.ok());
  std::string reply_out = "prefix:";
  serialize_new_comment(*reply, reply_out);
  std::string comment_out;
  serialize_new_comment(*comment, comment_out);
  EXPECT_EQ(reply_out, R"(prefix:{"body":"thanks"})");
  EXPECT_EQ(comment_out, R"({"body":"thanks"})");

  // Designated initializers must follow declaration order, so these fields are declared in the
  // same order in which they are written.
  NewInlineFinding finding{.body = checked<NewInlineFindingBody>("b"),
                           .line = NonZeroU64(5),
                           .path = checked<NewInlineFindingPath>("p.c"),
                           .side = NewInlineFindingSide::new_,
                           .start_line = NonZeroU64(9)};
  std::string out;
  serialize_new_inline_finding(finding, out);
  // side writes as "new" although the enumerator carries a trailing underscore, just as public_
  // writes "public" above.
  EXPECT_EQ(out, R"({"body":"b","line":5,"path":"p.c","side":"new","start_line":9})");

  // A review embeds its findings as a list written in order, each in the same compact form that
  // serialize_new_inline_finding gives.
  NewReview review{.body = "sum",
                   .comments = {finding, finding},
                   .commit_sha = checked<NewReviewCommitSha>(kSha),
                   .verdict = NewReviewVerdict::changes_requested};
  // The writer appends, so out is cleared before reuse; otherwise the finding's text would precede
  // the review.
  out.clear();
  serialize_new_review(review, out);
  EXPECT_EQ(out, R"({"body":"sum","comments":[{"body":"b","line":5,"path":"p.c","side":"new","start_line":9},)"
                 R"({"body":"b","line":5,"path":"p.c","side":"new","start_line":9}],"commit_sha":")" +
                     kSha + R"(","verdict":"changes_requested"})");
}

}  // namespace
}  // namespace plx::api
