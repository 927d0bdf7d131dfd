/*
 * Checks the constrained text types of the API: each type's parse either accepts a string and
 * keeps it byte for byte, or returns a message naming the rule it broke. A small helper turns a
 * parse result into that message or an empty string, so each case is just a text and its expected
 * message in a table. Length limits come first, then the forty-hex-digit commit pattern shared by
 * two types, then the fact that every operation field has its own distinct, named type.
 */
#include "api/constrained.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <type_traits>

namespace plx::api {
namespace {

// Builds n copies of unit; a multi-byte unit such as the two-byte é gives a string whose byte
// length is twice its character count.
std::string repeat(std::string_view unit, std::size_t n) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += unit;
  return out;
}

// The check's message, or "" when the text passes.
template <class T>
std::string check(std::string text) {
  // Besides giving the message, confirms that an accepted value stores the input unchanged, so a
  // lone space, for instance, is not trimmed away.
  auto r = T::parse(text);
  if (r) {
    EXPECT_EQ(r->str(), text) << "the accepted text must be kept unchanged";
    return "";
  }
  return r.error();
}

const std::string kSha = "0123456789abcdef0123456789abcdef01234567";
const std::string kPattern = "doesn't match pattern \"^[0-9a-f]{40}$\"";

TEST(ConstrainedText, LengthBounds) {
  struct Case {
    const char* what;
    std::string (*check)(std::string);
    std::string text;
    std::string message;
  };
  // Limits count characters, not bytes: 500 copies of é are 1000 bytes yet pass the 500-character
  // title limit. Each bound is probed at the limit and one past it. An empty string either fails
  // with the minimum-length message or passes where no minimum applies. The 5000-character
  // repository name shows that type has no upper bound.
  const Case cases[] = {
      {"issue title empty", check<NewIssueTitle>, "", "shorter than 1 characters"},
      {"issue title one space kept", check<NewIssueTitle>, " ", ""},
      {"issue title 500 é", check<NewIssueTitle>, repeat("\xc3\xa9", 500), ""},
      {"issue title 501", check<NewIssueTitle>, repeat("a", 501), "longer than 500 characters"},
      {"pr title 500", check<NewPullRequestTitle>, repeat("a", 500), ""},
      {"pr title 501", check<NewPullRequestTitle>, repeat("a", 501), "longer than 500 characters"},
      {"repo name 100", check<NewRepositoryName>, repeat("n", 100), ""},
      {"repo name 101", check<NewRepositoryName>, repeat("n", 101), "longer than 100 characters"},
      {"repo name empty", check<NewRepositoryName>, "", "shorter than 1 characters"},
      {"description empty", check<NewRepositoryDescription>, "", ""},
      {"description 500", check<NewRepositoryDescription>, repeat("d", 500), ""},
      {"description 501", check<NewRepositoryDescription>, repeat("d", 501), "longer than 500 characters"},
      {"edit pr body empty", check<EditPullRequestBody>, "", ""},
      {"edit pr body 100000", check<EditPullRequestBody>, repeat("b", 100000), ""},
      {"edit pr body 100001", check<EditPullRequestBody>, repeat("b", 100001), "longer than 100000 characters"},
      {"edit pr title 256", check<EditPullRequestTitle>, repeat("t", 256), ""},
      {"edit pr title 257", check<EditPullRequestTitle>, repeat("t", 257), "longer than 256 characters"},
      {"edit pr title empty", check<EditPullRequestTitle>, "", "shorter than 1 characters"},
      {"filename 255", check<ImageUploadFilename>, repeat("f", 255), ""},
      {"filename 256", check<ImageUploadFilename>, repeat("f", 256), "longer than 255 characters"},
      {"filename empty", check<ImageUploadFilename>, "", "shorter than 1 characters"},
      {"diff path empty", check<PullDiffPath>, "", ""},
      {"diff path 1024", check<PullDiffPath>, repeat("p", 1024), ""},
      {"diff path 1025", check<PullDiffPath>, repeat("p", 1025), "longer than 1024 characters"},
      {"run id empty", check<RunViewRunId>, "", "shorter than 1 characters"},
      {"run id", check<RunViewRunId>, "r-1", ""},
      {"comment body empty", check<NewCommentBody>, "", "shorter than 1 characters"},
      {"reply body empty", check<NewReviewReplyBody>, "", "shorter than 1 characters"},
      {"source ref empty", check<NewPullRequestSourceRef>, "", "shorter than 1 characters"},
      {"target ref empty", check<NewPullRequestTargetRef>, "", "shorter than 1 characters"},
      {"user name empty", check<NewReviewRequestUsernamesItem>, "", "shorter than 1 characters"},
      {"finding body empty", check<NewInlineFindingBody>, "", "shorter than 1 characters"},
      {"finding path empty", check<NewInlineFindingPath>, "", "shorter than 1 characters"},
      {"edit issue title empty", check<EditIssueTitle>, "", "shorter than 1 characters"},
      {"owner empty", check<IssueViewOwner>, "", "shorter than 1 characters"},
      {"repo long", check<PullMergeRepo>, repeat("r", 5000), ""},
  };
  // The row's label is streamed into any failure so the broken row can be found in the table.
  for (const Case& c : cases) EXPECT_EQ(c.check(c.text), c.message) << c.what;
}

TEST(ConstrainedText, CommitShaPattern) {
  // The message is quoted whole in every rejected case below, so pinning its length at 38 catches
  // any change to the wording or the pattern.
  EXPECT_EQ(kPattern.size(), 38u);
  std::string upper = kSha;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each rejected text breaks exactly one rule: upper-case hex, 39 or 41 digits, a space padding
  // 39 digits to 40, and a trailing newline, so the end anchor does not allow one. Also rejected
  // are a non-hex letter and the empty string, which reports the pattern rather than a minimum
  // length.
  const std::pair<std::string, std::string> cases[] = {
      {kSha, ""},
      {upper, kPattern},
      {kSha.substr(1), kPattern},
      {kSha + "0", kPattern},
      {" " + kSha.substr(1), kPattern},
      {kSha.substr(1) + " ", kPattern},
      {kSha + "\n", kPattern},
      {kSha.substr(1) + "\n", kPattern},
      {repeat("g", 40), kPattern},
      {"", kPattern},
  };
  for (const auto& [text, message] : cases) {
    // Both commit fields must give the same answer for every text.
    EXPECT_EQ(check<NewReviewCommitSha>(text), message) << text;
    EXPECT_EQ(check<MergePullRequestExpectedHead>(text), message) << text;
  }
}

TEST(ConstrainedText, OperationTypesAreDistinctAndNamed) {
  // The static_asserts keep the types distinct at compile time, so a value parsed for one
  // operation's field cannot be passed where another's is expected, even when their rules match.
  static_assert(!std::is_same_v<IssueViewOwner, IssueViewRepo>);
  static_assert(!std::is_same_v<IssueViewOwner, PullMergeOwner>);
  static_assert(!std::is_same_v<NewCommentBody, NewReviewReplyBody>);
  // type_name is compared as text, so each type carries its own name string.
  EXPECT_EQ(IssueViewOwner::type_name, "IssueViewOwner");
  EXPECT_EQ(PullMergeRepo::type_name, "PullMergeRepo");
  EXPECT_EQ(ImageUploadFilename::type_name, "ImageUploadFilename");
  EXPECT_EQ(PullReviewCommentEditOwner::type_name, "PullReviewCommentEditOwner");
}

}  // namespace
}  // namespace plx::api
