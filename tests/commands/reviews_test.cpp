// pr review's document, pr reply's empty body and pr request-review's names:
// what is sent, and what is refused before anything is sent.

#include "command_fixture.h"
#include "support/scratch_dir.h"

namespace plx::testing {
namespace {

// Runs pr review, pr reply and pr request-review through the CommandTest fixture. Review tests
// write the --input document into a scratch file, expect the POST of its decoded form and compare
// the printed review. The other tests check which empty values are refused and with what message,
// and how many repo:write clients were asked for, including by runs that failed before sending.
const std::string kSha(40, 'a');
const char* const kReviewPath = "/repos/acme/widgets/pulls/4/reviews";
const std::string kReview =
    R"({"author":null,"body":null,"commit_sha":")" + kSha + R"(","id":7,"submitted_at":"t","verdict":"approved"})";
const std::string kReviewPrinted = "{\n  \"author\": null,\n  \"body\": null,\n  \"commit_sha\": \"" + kSha +
                                   "\",\n  \"id\": 7,\n  \"submitted_at\": \"t\",\n  \"verdict\": \"approved\"\n}\n";
// The context placed above every failure to decode the review document.
const char* const kInvalidReview = "Invalid review JSON; supply commit_sha and up to 100 inline comments";

class Reviews : public CommandTest {
 protected:
  // Each call overwrites review.json and returns its path.
  std::string input(const std::string& content) { return scratch_.write("review.json", content); }
  const test::ScratchDir scratch_{"plx-review"};
};

TEST_F(Reviews, DocumentIsSentAsDecodedWithDefaultsAndWithoutUnknownKeys) {
  const std::string sha = R"("commit_sha":")" + kSha + R"(")";
  const std::string finding = R"({"body":"b","line":3,"path":"p","side":"new"})";
  // Documents are re-encoded before sending: keys sorted, unknown keys such as x and id dropped, a
  // null body and empty comments left out, verdict defaulting to "commented", and a trailing
  // newline in the file ignored.
  const struct {
    std::string document;
    std::string sent;
  } cases[] = {
      {"{" + sha + "}", "{" + sha + R"(,"verdict":"commented"})"},
      {R"({"body":null,"comments":[],"x":1,)" + sha + "}", "{" + sha + R"(,"verdict":"commented"})"},
      {R"({"verdict":"approved","body":"",)" + sha + "}", R"({"body":"",)" + sha + R"(,"verdict":"approved"})"},
      // Findings keep their order; start_line is neither required nor compared with line.
      {R"({"comments":[{"side":"old","line":2,"path":"q","body":"c","start_line":9,"id":5},)" + finding + "]," + sha +
           "}\n",
       R"({"comments":[{"body":"c","line":2,"path":"q","side":"old","start_line":9},)" + finding + "]," + sha +
           R"(,"verdict":"commented"})"},
  };
  for (const auto& c : cases) {
    service.expect("POST", kReviewPath, 201, kReview, c.sent);
    output.out.clear();
    output.out_writes = 0;
    expect_printed({"pr", "review", "acme/widgets", "4", "--input", input(c.document)}, kReviewPrinted);
  }
}

TEST_F(Reviews, NothingCountsTheFindings) {
  std::string findings;
  // 150 findings are decoded and sent as they are, with no limit on their number.
  for (int i = 0; i < 150; ++i) findings += std::string(i ? "," : "") + R"({"body":"b","line":1,"path":"p","side":"new"})";
  const std::string document = R"({"comments":[)" + findings + R"(],"commit_sha":")" + kSha + R"(","verdict":"commented"})";
  service.expect("POST", kReviewPath, 201, kReview, document);
  expect_printed({"pr", "review", "acme/widgets", "4", "--input", input(document)}, kReviewPrinted);
}

TEST_F(Reviews, DecodingFailuresAreUnderTheContextLine) {
  const std::string sha = R"("commit_sha":")" + kSha + R"(")";
  const struct {
    std::string document;
    const char* reader_message;  // the start of the reader's message, before its position
  } cases[] = {
      {"{}", "missing field `commit_sha`"},
      {R"({"commit_sha":")" + std::string(40, 'A') + R"("})", "doesn't match pattern \"^[0-9a-f]{40}$\""},
      {R"({"comments":[{"body":"b","line":1,"path":"","side":"new"}],)" + sha + "}", "shorter than 1 characters"},
      {R"({"comments":[{"body":"b","line":0,"path":"p","side":"new"}],)" + sha + "}", ""},
      {R"({"comments":null,)" + sha + "}", ""},
      {"", ""},
  };
  // Each bad document, the empty one included, fails with exactly two messages: the context, then
  // the reader's message, which always ends with a position. An empty reader_message checks only
  // that position.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    auto status = run({"pr", "review", "acme/widgets", "4", "--input", input(c.document)});
    ASSERT_FALSE(status.ok());
    ASSERT_EQ(status.error().messages().size(), 2u) << status.error().joined();
    EXPECT_EQ(status.error().outermost(), kInvalidReview);
    EXPECT_EQ(status.error().messages()[1].rfind(c.reader_message, 0), 0u) << status.error().messages()[1];
    EXPECT_NE(status.error().messages()[1].find(" at line 1 column "), std::string::npos);
  }
}

TEST_F(Reviews, ReadFailuresAndTheSplitHaveNoContext) {
  const std::string missing = scratch_.file("missing.json");
  // Neither the repository split nor the file read adds a context, and both runs still asked for a
  // repo:write client before failing.
  expect_failure({"pr", "review", "acme", "4", "--input", missing}, "repository must be OWNER/REPO");
  expect_failure({"pr", "review", "acme/widgets", "4", "--input", missing},
                 "read " + missing + ": No such file or directory");
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:write", "repo:write"}));
}

TEST_F(Reviews, EmptyReplyIsRefusedAtTheSend) {
  // An empty reply body is refused when the request is built, while a single space is sent; the
  // printed reply fills author, edited_at and parent_id with null.
  expect_failure({"pr", "reply", "acme/widgets", "4", "9", "-b", ""},
                 "Invalid Request: conversion to `NewReviewReply` for body failed: error converting supplied value "
                 "for body: shorter than 1 characters");
  service.expect("POST", "/repos/acme/widgets/pulls/4/reviews/9/replies", 201,
                 R"({"body":" ","created_at":"t","id":10})", std::string(R"({"body":" "})"));
  expect_printed({"pr", "reply", "acme/widgets", "4", "9", "-b", " "},
                 "{\n  \"author\": null,\n  \"body\": \" \",\n  \"created_at\": \"t\",\n  \"edited_at\": null,\n"
                 "  \"id\": 10,\n  \"parent_id\": null\n}\n");
}

TEST_F(Reviews, RequestReviewStopsAtTheFirstEmptyName) {
  // Names are checked only for being non-empty: the first empty name stops the command, while
  // duplicates and a blank space are sent in their order. The split refusal still asked for a
  // client.
  expect_failure({"pr", "request-review", "acme/widgets", "4", "ann", "", "bob"}, "shorter than 1 characters");
  expect_failure({"pr", "request-review", "acme", "4", ""}, "repository must be OWNER/REPO");
  service.expect("POST", "/repos/acme/widgets/pulls/4/review-requests", 201, R"({"requests":[]})",
                 std::string(R"({"usernames":["Ann"," ","Ann"]})"));
  expect_printed({"pr", "request-review", "acme/widgets", "4", "Ann", " ", "Ann"}, "{\n  \"requests\": []\n}\n");
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:write", "repo:write", "repo:write"}));
}

}  // namespace
}  // namespace plx::testing
