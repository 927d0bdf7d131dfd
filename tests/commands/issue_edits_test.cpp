// issue edit and issue edit-comment: the document is decoded and written again
// for the request; it is read only after the credential and the split.

#include "command_fixture.h"
#include "support/scratch_dir.h"

namespace plx::testing {
namespace {

class IssueEdits : public CommandTest {
 protected:
  // Every call writes the same input.json, replacing the previous document.
  std::string input(const std::string& content) { return scratch_.write("input.json", content); }

  const test::ScratchDir scratch_{"plx-edit"};
  const std::string dir_ = scratch_.path();
};

const char* const kIssue = R"({"kind":"issue","number":4,"state":"closed","title":"T"})";
const char* const kIssuePrinted =
    "{\n  \"body\": null,\n  \"kind\": \"issue\",\n  \"number\": 4,\n  \"state\": \"closed\",\n  \"title\": \"T\"\n}\n";

// The sent document holds only the known fields, with keys sorted. Null fields and unknown ones
// such as "color" are dropped, and whitespace after the document is allowed.
TEST_F(IssueEdits, DocumentIsRewrittenNotForwarded) {
  const struct {
    const char* document;
    const char* sent;
  } cases[] = {
      {"{}", "{}"},
      {R"({"title": null, "labels": []})", R"({"labels":[]})"},
      {R"({"color": "x", "nested": {"a": [1]}})", "{}"},
      {"{\"title\":\"New\",\"body\":\"b\",\"assignees\":[\"ann\"]}\n\t\r ", R"({"assignees":["ann"],"body":"b","title":"New"})"},
  };
  for (const auto& c : cases) {
    service.expect("PATCH", "/repos/acme/widgets/issues/4", 200, kIssue, std::string(c.sent));
    // Output is reset because expect_printed checks the whole text and a single write.
    output.out.clear();
    expect_printed({"issue", "edit", "acme/widgets", "4", "--input", input(c.document)}, kIssuePrinted);
    output.out_writes = 0;
  }
}

// Each failure is one message that starts with the decoder's text and a line position. rfind at 0
// checks only that prefix, not the column.
TEST_F(IssueEdits, DecodingFailuresCarryThePositionAndNoContext) {
  const struct {
    std::vector<std::string> words;
    const char* document;
    const char* starts;
  } cases[] = {
      {{"issue", "edit", "acme/widgets", "4"}, R"({"title": ""})", "shorter than 1 characters at line 1 column "},
      {{"issue", "edit-comment", "acme/widgets", "4", "5"}, "{}", "missing field `body` at line 1 column "},
      {{"issue", "edit-comment", "acme/widgets", "4", "5"}, R"({"body": "x"} {})", "trailing characters at line 1 column "},
      {{"issue", "edit", "acme/widgets", "4"}, "", "EOF while parsing a value at line 1 column "},
  };
  for (const auto& c : cases) {
    std::vector<std::string> words = c.words;
    words.push_back("--input");
    words.push_back(input(c.document));
    auto status = run(words);
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().messages().size(), 1u) << status.error().joined();
    EXPECT_EQ(status.error().joined().rfind(c.starts, 0), 0u) << status.error().joined();
  }
  // All four runs took a credential, so decoding happens after it.
  EXPECT_EQ(clients.scopes.size(), 4u);
}

TEST_F(IssueEdits, EditComment) {
  service.expect("PATCH", "/repos/acme/widgets/issues/4/comments/5", 200, R"({"body":"new","id":5})",
                 std::string(R"({"body":"new"})"));
  // The "id" in the input is dropped, and only the body is sent.
  expect_printed({"issue", "edit-comment", "acme/widgets", "4", "5", "--input", input(R"({"id": 1, "body": "new"})")},
                 "{\n  \"body\": \"new\",\n  \"id\": 5\n}\n");
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:write"});
}

// With a bad repository, the split fails before the missing input is read. With a good one, the
// read fails after the credential, which gives two scopes.
TEST_F(IssueEdits, SplitComesBeforeTheInputAndTheInputAfterTheCredential) {
  expect_failure({"issue", "edit", "acme", "4", "--input", dir_ + "/missing.json"}, "repository must be OWNER/REPO");
  expect_failure({"issue", "edit", "acme/widgets", "4", "--input", dir_ + "/missing.json"},
                 "read " + dir_ + "/missing.json: No such file or directory");
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:write", "repo:write"}));
}

TEST_F(IssueEdits, InputLimitIsOneMebibyte) {
  // The prefix is 9 bytes and the closing quote and brace are 2, so 1048576 - 9 - 2 = 1048565 x's
  // make exactly 1 MiB.
  std::string document = R"({"body":")";
  document += std::string(1024 * 1024 - document.size() - 2, 'x');
  document += "\"}";
  ASSERT_EQ(document.size(), 1024u * 1024u);
  std::string sent = document;
  // Rewriting this one-field document yields the same bytes, so it is expected to be sent
  // unchanged.
  service.expect("PATCH", "/repos/acme/widgets/issues/4", 200, kIssue, sent);
  expect_printed({"issue", "edit", "acme/widgets", "4", "--input", input(document)}, kIssuePrinted);
  output.out.clear();
  // One trailing space, which is valid JSON, takes the input over the limit. So the limit applies
  // to raw bytes.
  expect_failure({"issue", "edit", "acme/widgets", "4", "--input", input(document + " ")}, "JSON input exceeds 1 MiB");
}

}  // namespace
}  // namespace plx::testing
