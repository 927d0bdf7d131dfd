// Response records read from JSON text and printed pretty: presence rules,
// missing-field order, array forms and integer kinds, one table per family.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/records/records.h"

namespace plx::api {
namespace {

// The record's pretty form, or "error: " and the reading message (no position).
template <class T>
std::string pretty(std::string_view text) {
  // Every table row goes through this function, so success and failure both become one string, and
  // a single EXPECT_EQ compares either outcome.
  auto read = read_json<T>(text);
  // Only the message is kept, so the expected error strings in the tables carry no location.
  if (!read) return "error: " + read.error().message;
  return write_pretty(*read);
}

// One table row holds a label shown on failure, the reader to call, the JSON input and the exact
// expected text. Because run is a plain function pointer to some pretty<T>, one table can mix
// record types, as the Issue table does with Issue, IssueList and Comment.
struct Case {
  const char* what;
  std::string (*run)(std::string_view);
  // The input is a std::string rather than a pointer, so rows can be built by concatenation, as
  // with_pull does.
  std::string input;
  std::string expected;
};

// EXPECT_EQ rather than an assertion lets every row run and report even after an earlier row
// fails. The label and the input are streamed into the failure message so rows can be told apart.
void run_table(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.run(c.input), c.expected) << c.what << "\ninput: " << c.input;
}

// These are the four fields an Issue cannot do without. The first row shows that body is still
// printed, as null, while the absent lists and cursor are left out.
const char* const kIssueMin = R"({"kind":"issue","number":7,"state":"open","title":"T"})";

// Taken together, the Issue rows fix these presence rules. body is written even when absent, as
// null. comments_next_before and llm_authored appear only when given, and a null reads as absent.
// List fields are written only when non-empty, yet null is refused for them. Keys print in
// alphabetical order whatever the input order. Unknown keys such as Title are skipped, but their
// values must still parse. Key names and enumeration values are case-sensitive.
TEST(IssueRecords, ReadAndPrint) {
  // Missing fields are reported in field order: with number and state present, kind is named
  // before title. number must be a nonzero u64 with no string coercion, and blocked_by elements
  // face the same check; the u64 maximum 18446744073709551615 is accepted. Comment ids are signed
  // i64, so -5 passes while 1.0 and 9223372036854775808 fail, and parent_id 0 is accepted. In
  // array form the reported length is the index of the first element without a default. An empty
  // Issue array reports 4 because the four leading lists may be left off but body may not.
  run_table({
      {"minimal issue: body written as null", pretty<Issue>, kIssueMin,
       "{\n  \"body\": null,\n  \"kind\": \"issue\",\n  \"number\": 7,\n  \"state\": \"open\",\n  \"title\": \"T\"\n}"},
      {"null body and null cursor read as absent", pretty<Issue>,
       R"({"body":null,"comments_next_before":null,"kind":"issue","number":7,"state":"open","title":"T"})",
       "{\n  \"body\": null,\n  \"kind\": \"issue\",\n  \"number\": 7,\n  \"state\": \"open\",\n  \"title\": \"T\"\n}"},
      {"empty lists are left out, present ones written", pretty<Issue>,
       R"({"labels":[],"assignees":["ann"],"blocks":[3],"kind":"pull_request","number":18446744073709551615,
          "state":"closed","title":"T","llm_authored":false,"comments_next_before":9,"body":"b","Title":"x"})",
       R"({
  "assignees": [
    "ann"
  ],
  "blocks": [
    3
  ],
  "body": "b",
  "comments_next_before": 9,
  "kind": "pull_request",
  "llm_authored": false,
  "number": 18446744073709551615,
  "state": "closed",
  "title": "T"
})"},
      {"a list given as null", pretty<Issue>,
       R"({"labels":null,"kind":"issue","number":7,"state":"open","title":"T"})",
       "error: invalid type: null, expected a sequence"},
      {"first missing field in field order", pretty<Issue>, R"({"number":7,"state":"open"})",
       "error: missing field `kind`"},
      {"Title is not title", pretty<Issue>, R"({"kind":"issue","number":7,"state":"open","Title":"T"})",
       "error: missing field `title`"},
      {"number 0", pretty<Issue>, R"({"kind":"issue","number":0,"state":"open","title":"T"})",
       "error: invalid value: integer `0`, expected a nonzero u64"},
      {"number as a string", pretty<Issue>, R"({"kind":"issue","number":"12","state":"open","title":"T"})",
       "error: invalid type: string \"12\", expected a nonzero u64"},
      {"zero inside blocked_by", pretty<Issue>,
       R"({"blocked_by":[3,0],"kind":"issue","number":7,"state":"open","title":"T"})",
       "error: invalid value: integer `0`, expected a nonzero u64"},
      {"duplicate known key", pretty<Issue>,
       R"({"state":"open","state":"closed","kind":"issue","number":7,"title":"T"})",
       "error: duplicate field `state`"},
      {"unknown state", pretty<Issue>, R"({"kind":"issue","number":7,"state":"Open","title":"T"})",
       "error: unknown variant `Open`, expected `open` or `closed`"},
      {"null for a required enumeration", pretty<Issue>, R"({"kind":null,"number":7,"state":"open","title":"T"})",
       "error: expected value"},
      {"unknown key with a malformed value", pretty<Issue>,
       R"({"extra":[1,},"kind":"issue","number":7,"state":"open","title":"T"})", "error: expected value"},
      {"empty array: body is the first element that must be there", pretty<Issue>, "[]",
       "error: invalid length 4, expected struct Issue with 13 elements"},
      {"array form", pretty<Issue>, R"([[],[],[],[],null,[],null,"issue",[],null,7,"open","T"])",
       "{\n  \"body\": null,\n  \"kind\": \"issue\",\n  \"number\": 7,\n  \"state\": \"open\",\n  \"title\": \"T\"\n}"},
      {"a comment without id", pretty<Issue>,
       R"({"comments":[{"body":"c"}],"kind":"issue","number":7,"state":"open","title":"T"})",
       "error: missing field `id`"},
      {"not an object", pretty<Issue>, "null", "error: invalid type: null, expected struct Issue"},
      {"empty list", pretty<IssueList>, R"({"items":[]})", "{\n  \"items\": []\n}"},
      {"list without items", pretty<IssueList>, "{}", "error: missing field `items`"},
      {"list as an empty array", pretty<IssueList>, "[]",
       "error: invalid length 0, expected struct IssueList with 1 element"},
      {"comment with body and id only", pretty<Comment>, R"({"id":-5,"body":"c"})",
       "{\n  \"body\": \"c\",\n  \"id\": -5\n}"},
      {"comment with every field", pretty<Comment>,
       R"({"author":"a","body":"c","created_at":"t1","edited_at":"t2","id":1,"llm_authored":true,"parent_id":0})",
       R"({
  "author": "a",
  "body": "c",
  "created_at": "t1",
  "edited_at": "t2",
  "id": 1,
  "llm_authored": true,
  "parent_id": 0
})"},
      {"comment id as float", pretty<Comment>, R"({"id":1.0,"body":"c"})",
       "error: invalid type: floating point `1.0`, expected i64"},
      {"comment id beyond i64", pretty<Comment>, R"({"id":9223372036854775808,"body":"c"})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {"comment array form", pretty<Comment>, R"([null,"c"])", "error: invalid length 4, expected struct Comment with 7 elements"},
      {"comment escaping", pretty<Comment>, "{\"body\":\"a\\tb\\u001fc\\\"d/e\xc3\xa9\",\"id\":1}",
       "{\n  \"body\": \"a\\tb\\u001fc\\\"d/e\xc3\xa9\",\n  \"id\": 1\n}"},
  });
}

// The record is built in code instead of read, and serialize_issue_list is checked directly. Unset
// lists such as labels stay out of the output, and the nested Comment prints only body and id
// because its other fields are absent.
TEST(IssueRecords, PrintsTheDocumentedIssueList) {
  IssueList list;
  // A default-constructed Issue; the order of the assignments below does not affect the
  // alphabetical key order that is printed.
  Issue issue;
  issue.body = "Steps are in the log";
  Comment comment;
  comment.body = "Looks fine";
  comment.id = 7;
  issue.comments.push_back(comment);
  issue.kind = IssueKind::issue;
  // number takes a NonZeroU64 rather than a plain integer, so the value is wrapped explicitly.
  issue.number = NonZeroU64(12);
  issue.state = IssueState::open;
  issue.title = "Crash on start";
  list.items.push_back(issue);
  std::string out;
  // Output is written into out rather than returned; each nested array or object adds two spaces
  // of indentation.
  serialize_issue_list(list, out);
  EXPECT_EQ(out, R"({
  "items": [
    {
      "body": "Steps are in the log",
      "comments": [
        {
          "body": "Looks fine",
          "id": 7
        }
      ],
      "kind": "issue",
      "number": 12,
      "state": "open",
      "title": "Crash on start"
    }
  ]
})");
}

// These are the eight fields a PullRequest requires. The pretty form adds body as null, so nine
// keys print, while base_sha, head_sha and llm_authored stay out when absent or null.
const char* const kPullMin =
    R"({"kind":"pull_request","mergeable":true,"number":3,"opened_at":"t","source_ref":"feat","state":"open","target_ref":"main","title":"T"})";
const char* const kPullMinPretty = R"({
  "body": null,
  "kind": "pull_request",
  "mergeable": true,
  "number": 3,
  "opened_at": "t",
  "source_ref": "feat",
  "state": "open",
  "target_ref": "main",
  "title": "T"
})";

// PullRequest rows: missing fields are reported in field order, so with both mergeable and title
// absent only mergeable is named. mergeable refuses null, and kind accepts only pull_request. The
// array form is positional. An empty array reports length 1 because body is the first element
// without a default. Eleven elements report 11 because the twelfth, title, must be given.
TEST(PullRecords, ReadAndPrint) {
  // PullRequestComment and Comment read the same object differently. The pull request form
  // requires created_at and prints author, edited_at and parent_id as null when absent, while
  // Comment leaves them out. In both, llm_authored appears only when given.
  run_table({
      {"eight required fields print nine keys", pretty<PullRequest>, kPullMin, kPullMinPretty},
      {"null optionals read as absent", pretty<PullRequest>,
       R"({"base_sha":null,"head_sha":null,"llm_authored":null,"body":null,"kind":"pull_request","mergeable":true,"number":3,"opened_at":"t","source_ref":"feat","state":"open","target_ref":"main","title":"T"})",
       kPullMinPretty},
      {"empty object", pretty<PullRequest>, "{}", "error: missing field `kind`"},
      {"lacks mergeable and title", pretty<PullRequest>,
       R"({"kind":"pull_request","number":3,"opened_at":"t","source_ref":"feat","state":"open","target_ref":"main"})",
       "error: missing field `mergeable`"},
      {"null mergeable", pretty<PullRequest>,
       R"({"kind":"pull_request","mergeable":null,"number":3,"opened_at":"t","source_ref":"feat","state":"open","target_ref":"main","title":"T"})",
       "error: invalid type: null, expected a boolean"},
      {"kind issue", pretty<PullRequest>,
       R"({"kind":"issue","mergeable":true,"number":3,"opened_at":"t","source_ref":"feat","state":"open","target_ref":"main","title":"T"})",
       "error: unknown variant `issue`, expected `pull_request`"},
      {"empty array", pretty<PullRequest>, "[]",
       "error: invalid length 1, expected struct PullRequest with 12 elements"},
      {"array missing its last element", pretty<PullRequest>,
       R"([null,null,null,"pull_request",null,true,3,"t","feat","open","main"])",
       "error: invalid length 11, expected struct PullRequest with 12 elements"},
      {"list as an empty array", pretty<PullRequestList>, "[]",
       "error: invalid length 0, expected struct PullRequestList with 1 element"},
      {"empty list", pretty<PullRequestList>, R"({"items":[]})", "{\n  \"items\": []\n}"},
      {"list without items", pretty<PullRequestList>, "{}", "error: missing field `items`"},
      {"pr comment: absent optionals printed as null", pretty<PullRequestComment>,
       R"({"body":"c","created_at":"t","id":-5})",
       "{\n  \"author\": null,\n  \"body\": \"c\",\n  \"created_at\": \"t\",\n  \"edited_at\": null,\n  \"id\": -5,\n  "
       "\"parent_id\": null\n}"},
      {"the same object as an issue comment", pretty<Comment>, R"({"body":"c","created_at":"t","id":-5})",
       "{\n  \"body\": \"c\",\n  \"created_at\": \"t\",\n  \"id\": -5\n}"},
      {"pr comment without created_at", pretty<PullRequestComment>, R"({"body":"c","id":1})",
       "error: missing field `created_at`"},
      {"pr comment parent_id 0", pretty<PullRequestComment>,
       R"({"body":"c","created_at":"t","id":1,"parent_id":0,"llm_authored":true})",
       "{\n  \"author\": null,\n  \"body\": \"c\",\n  \"created_at\": \"t\",\n  \"edited_at\": null,\n  \"id\": 1,\n  "
       "\"llm_authored\": true,\n  \"parent_id\": 0\n}"},
      {"pr comment empty array", pretty<PullRequestComment>, "[]",
       "error: invalid length 0, expected struct PullRequestComment with 7 elements"},
  });
}

// Wraps kPullMin as the pull member of a PullRequestView. rest supplies any further members, each
// starting with a comma, and must end with the closing brace; for example "}" gives
// {"pull":{...}}.
std::string with_pull(std::string_view rest) { return std::string(R"({"pull":)") + kPullMin + std::string(rest); }

// A review thread with its eight required fields and no comments; resolved_by and start_line are
// left absent.
const char* const kThread =
    R"({"comments":[],"commit_sha":"c","id":1,"line":4,"outdated":false,"path":"a.c","resolved":true,"side":"new"})";

// PullRequestView leaves empty or absent reviews, threads and comments out, so a view holding only
// pull and a view with three empty lists print the same; a null list is still refused. Nested
// records keep their own rules: the pull's missing title and a thread comment's missing created_at
// come back as the view's error. An empty array reports length 1, the position of the first
// element without a default.
TEST(ReviewRecords, ReadAndPrint) {
  // Builds the expected nested form from kPullMinPretty. Two spaces follow each newline, so every
  // inner line, including the closing brace, moves one level deeper, while the opening brace stays
  // on the "pull": line.
  std::string pull_only = "{\n  \"pull\": ";
  for (char c : std::string(kPullMinPretty)) {
    pull_only += c;
    if (c == '\n') pull_only += "  ";
  }
  // kPullMinPretty ends without a newline, so one is added before the outer closing brace.
  pull_only += "\n}";
  // Thread rules: line must be a nonzero u64, while start_line is signed and takes -3. resolved_by
  // and start_line print null when absent. side reads either as a plain string or as an object
  // such as {"old":null}, and is printed as the plain string. PullRequestReview prints author and
  // body as null, giving six keys from four inputs. Unlike the view, PullRequestReviewList
  // requires both of its lists, and each review request needs username.
  run_table({
      {"view without pull", pretty<PullRequestView>, "{}", "error: missing field `pull`"},
      {"view with only pull", pretty<PullRequestView>, with_pull("}"), pull_only},
      {"view with empty lists", pretty<PullRequestView>, with_pull(R"(,"reviews":[],"threads":[],"comments":[]})"),
       pull_only},
      {"view comments null", pretty<PullRequestView>, with_pull(R"(,"comments":null})"),
       "error: invalid type: null, expected a sequence"},
      {"view pull lacks title", pretty<PullRequestView>,
       R"({"pull":{"kind":"pull_request","mergeable":true,"number":3,"opened_at":"t","source_ref":"f","state":"open","target_ref":"m"}})",
       "error: missing field `title`"},
      {"thread comment lacks created_at", pretty<PullRequestView>,
       with_pull(R"(,"threads":[{"comments":[{"body":"c","id":1}],"commit_sha":"c","id":1,"line":4,"outdated":false,"path":"a.c","resolved":true,"side":"new"}]})"),
       "error: missing field `created_at`"},
      {"view empty array", pretty<PullRequestView>, "[]",
       "error: invalid length 1, expected struct PullRequestView with 4 elements"},
      {"thread: absent optionals printed as null", pretty<PullRequestReviewThread>, kThread,
       R"({
  "comments": [],
  "commit_sha": "c",
  "id": 1,
  "line": 4,
  "outdated": false,
  "path": "a.c",
  "resolved": true,
  "resolved_by": null,
  "side": "new",
  "start_line": null
})"},
      {"thread line 0", pretty<PullRequestReviewThread>,
       R"({"comments":[],"commit_sha":"c","id":1,"line":0,"outdated":false,"path":"a.c","resolved":true,"side":"new"})",
       "error: invalid value: integer `0`, expected a nonzero u64"},
      {"thread start_line -3 and tagged side", pretty<PullRequestReviewThread>,
       R"({"comments":[],"commit_sha":"c","id":1,"line":4,"outdated":true,"path":"a.c","resolved":false,"resolved_by":"r","side":{"old":null},"start_line":-3})",
       R"({
  "comments": [],
  "commit_sha": "c",
  "id": 1,
  "line": 4,
  "outdated": true,
  "path": "a.c",
  "resolved": false,
  "resolved_by": "r",
  "side": "old",
  "start_line": -3
})"},
      {"thread empty object", pretty<PullRequestReviewThread>, "{}", "error: missing field `comments`"},
      {"thread empty array", pretty<PullRequestReviewThread>, "[]",
       "error: invalid length 0, expected struct PullRequestReviewThread with 10 elements"},
      {"review: six keys", pretty<PullRequestReview>,
       R"({"commit_sha":"c","id":2,"submitted_at":"t","verdict":"changes_requested"})",
       "{\n  \"author\": null,\n  \"body\": null,\n  \"commit_sha\": \"c\",\n  \"id\": 2,\n  \"submitted_at\": \"t\",\n  "
       "\"verdict\": \"changes_requested\"\n}"},
      {"review empty array", pretty<PullRequestReview>, "[]",
       "error: invalid length 0, expected struct PullRequestReview with 7 elements"},
      {"review list with empty lists", pretty<PullRequestReviewList>, R"({"reviews":[],"threads":[]})",
       "{\n  \"reviews\": [],\n  \"threads\": []\n}"},
      {"review list lacking threads", pretty<PullRequestReviewList>, R"({"reviews":[]})",
       "error: missing field `threads`"},
      {"request list", pretty<PullRequestReviewRequestList>,
       R"({"requests":[{"head_sha":"h","id":1,"requested_at":"t","state":"pending","username":"u"}]})",
       R"({
  "requests": [
    {
      "head_sha": "h",
      "id": 1,
      "requested_at": "t",
      "state": "pending",
      "username": "u"
    }
  ]
})"},
      {"empty request list", pretty<PullRequestReviewRequestList>, R"({"requests":[]})",
       "{\n  \"requests\": []\n}"},
      {"request lacking username", pretty<PullRequestReviewRequestList>,
       R"({"requests":[{"head_sha":"h","id":1,"requested_at":"t","state":"pending"}]})",
       "error: missing field `username`"},
  });
}

// Unlike Issue, PullRequestChecks writes its lists even when empty. Inside a status, a null or
// absent description and an absent target_url are left out.
TEST(CheckRecords, ReadAndPrint) {
  // The overall state accepts none, but a required check's state does not; its enumeration names
  // five variants in the error. number follows the nonzero u64 rule, and statuses refuses null.
  run_table({
      {"empty lists written", pretty<PullRequestChecks>,
       R"({"head_sha":"h","number":18446744073709551615,"required_checks":[],"required_state":"not_required","state":"none","statuses":[]})",
       R"({
  "head_sha": "h",
  "number": 18446744073709551615,
  "required_checks": [],
  "required_state": "not_required",
  "state": "none",
  "statuses": []
})"},
      {"statuses without description or target_url", pretty<PullRequestChecks>,
       R"({"head_sha":"h","number":1,"required_checks":[{"context":"ci","state":"missing"}],"required_state":"missing","state":"pending",
          "statuses":[{"context":"ci","created_at":"t","description":null,"state":"error"},{"context":"ci","created_at":"t2","state":"success","target_url":"u"}]})",
       R"({
  "head_sha": "h",
  "number": 1,
  "required_checks": [
    {
      "context": "ci",
      "state": "missing"
    }
  ],
  "required_state": "missing",
  "state": "pending",
  "statuses": [
    {
      "context": "ci",
      "created_at": "t",
      "state": "error"
    },
    {
      "context": "ci",
      "created_at": "t2",
      "state": "success",
      "target_url": "u"
    }
  ]
})"},
      {"missing required_state", pretty<PullRequestChecks>,
       R"({"head_sha":"h","number":1,"required_checks":[],"state":"none","statuses":[]})",
       "error: missing field `required_state`"},
      {"statuses null", pretty<PullRequestChecks>,
       R"({"head_sha":"h","number":1,"required_checks":[],"required_state":"missing","state":"none","statuses":null})",
       "error: invalid type: null, expected a sequence"},
      {"number 0", pretty<PullRequestChecks>,
       R"({"head_sha":"h","number":0,"required_checks":[],"required_state":"missing","state":"none","statuses":[]})",
       "error: invalid value: integer `0`, expected a nonzero u64"},
      {"unknown required check state", pretty<PullRequestChecks>,
       R"({"head_sha":"h","number":1,"required_checks":[{"context":"ci","state":"none"}],"required_state":"missing","state":"none","statuses":[]})",
       "error: unknown variant `none`, expected one of `missing`, `pending`, `success`, `failure`, `error`"},
  });
}

// These are the five fields a ManagedRun requires; every other field prints as null in
// kRunMinPretty, giving twelve keys.
const char* const kRunMin = R"({"created_at":"t","event_type":"push","id":"r1","sha":"s","state":"running"})";
const char* const kRunMinPretty = R"({
  "conclusion_detail": null,
  "created_at": "t",
  "duration_seconds": null,
  "event_type": "push",
  "finished_at": null,
  "id": "r1",
  "pull_request_number": null,
  "ref": null,
  "sha": "s",
  "started_at": null,
  "state": "running",
  "tier_name": null
})";

// Run rules: pull_request_number reads null as absent but refuses 0. id must be a string.
// duration_seconds and step position are u64, so 1.5 and -1 fail. state has eight variants, and
// skipped is not one of them, although steps accept it.
TEST(RunRecords, ReadAndPrint) {
  // Missing fields are reported in field order, so created_at is named even though only id and
  // state are given. RunDetail needs a non-null run and a steps list. The array form of a run
  // needs all twelve elements: eleven report length 11.
  run_table({
      {"run: absent fields printed as null", pretty<ManagedRun>, kRunMin, kRunMinPretty},
      {"run pull_request_number null", pretty<ManagedRun>,
       R"({"created_at":"t","event_type":"push","id":"r1","sha":"s","state":"running","pull_request_number":null})",
       kRunMinPretty},
      {"run pull_request_number 0", pretty<ManagedRun>,
       R"({"created_at":"t","event_type":"push","id":"r1","sha":"s","state":"running","pull_request_number":0})",
       "error: invalid value: integer `0`, expected a nonzero u64"},
      {"run id as a number", pretty<ManagedRun>,
       R"({"created_at":"t","event_type":"push","id":5,"sha":"s","state":"running"})",
       "error: invalid type: integer `5`, expected a string"},
      {"run duration fractional", pretty<ManagedRun>,
       R"({"created_at":"t","event_type":"push","id":"5","sha":"s","state":"running","duration_seconds":1.5})",
       "error: invalid type: floating point `1.5`, expected u64"},
      {"run state skipped", pretty<ManagedRun>,
       R"({"created_at":"t","event_type":"push","id":"r1","sha":"s","state":"skipped"})",
       "error: unknown variant `skipped`, expected one of `queued`, `running`, `success`, `failure`, `error`, "
       "`cancelled`, `awaiting_approval`, `declined`"},
      {"run missing fields in order", pretty<ManagedRun>, R"({"id":"r1","state":"queued"})",
       "error: missing field `created_at`"},
      {"step position -1", pretty<ManagedRunStep>, R"({"id":"s","log":"l","position":-1,"state":"pending"})",
       "error: invalid value: integer `-1`, expected u64"},
      {"detail run null", pretty<RunDetail>, R"({"run":null,"steps":[]})",
       "error: invalid type: null, expected struct ManagedRun"},
      {"detail without steps", pretty<RunDetail>, std::string(R"({"run":)") + kRunMin + "}",
       "error: missing field `steps`"},
      {"empty run list", pretty<RunList>, R"({"runs":[]})", "{\n  \"runs\": []\n}"},
      {"run array form needs every element", pretty<ManagedRun>,
       R"([null,"t",null,"push",null,"r1",null,null,"s",null,"running"])",
       "error: invalid length 11, expected struct ManagedRun with 12 elements"},
  });
}

TEST(RunRecords, StepsPrintedAsATopLevelList) {
  // The JSON escape \n inside the raw string is read as a newline and written back as the same
  // escape. Positions 2 and 0 are deliberately given out of order.
  auto detail = read_json<RunDetail>(std::string(R"({"run":)") + kRunMin +
                                     R"(,"steps":[{"id":"2","log":"a\nb","position":2,"state":"skipped","exit_code":-1},
                                                 {"id":"1","log":"","position":0,"state":"success"}]})");
  // to_string is used only to explain a failed read in the test output.
  ASSERT_TRUE(detail.ok()) << detail.error().to_string();
  std::string out;
  // Steps print as a top-level array in their input order, not sorted by position. Every absent
  // optional is written as null, and exit_code is signed.
  serialize_managed_run_steps(detail->steps, out);
  EXPECT_EQ(out, R"([
  {
    "duration_seconds": null,
    "exit_code": -1,
    "finished_at": null,
    "id": "2",
    "log": "a\nb",
    "name": null,
    "position": 2,
    "started_at": null,
    "state": "skipped"
  },
  {
    "duration_seconds": null,
    "exit_code": null,
    "finished_at": null,
    "id": "1",
    "log": "",
    "name": null,
    "position": 0,
    "started_at": null,
    "state": "success"
  }
])");
  out.clear();
  // An empty step list prints as [] on one line, with no inner newline.
  serialize_managed_run_steps({}, out);
  EXPECT_EQ(out, "[]");
  // This detail has no steps; it checks the run nested under the run key and the empty steps list
  // printed as [].
  auto empty = read_json<RunDetail>(std::string(R"({"run":)") + kRunMin + R"(,"steps":[]})");
  ASSERT_TRUE(empty.ok());
  out.clear();
  serialize_run_detail(*empty, out);
  std::string run_nested;
  // The same two-space reindent as pull_only, applied to the run's pretty form.
  for (char c : std::string(kRunMinPretty)) {
    run_nested += c;
    if (c == '\n') run_nested += "  ";
  }
  EXPECT_EQ(out, "{\n  \"run\": " + run_nested + ",\n  \"steps\": []\n}");
}

// Repository ids are signed, so -1 passes, and a missing id is reported before a missing name.
// Import jobs leave null optionals out and take state as free text, so weird passes, but completed
// must be a u64. ImportAccepted also takes a negative id. Both list records require their list
// member.
TEST(RepositoryRecords, ReadAndPrint) {
  run_table({
      {"repository", pretty<Repository>,
       R"({"visibility":"public","name":"n","id":-1,"full_name":"o/n","default_branch":"main"})",
       "{\n  \"default_branch\": \"main\",\n  \"full_name\": \"o/n\",\n  \"id\": -1,\n  \"name\": \"n\",\n  "
       "\"visibility\": \"public\"\n}"},
      {"repository without visibility", pretty<Repository>,
       R"({"name":"n","id":1,"full_name":"o/n","default_branch":"main"})", "error: missing field `visibility`"},
      {"repository missing id and name", pretty<Repository>,
       R"({"visibility":"public","full_name":"o/n","default_branch":"main"})", "error: missing field `id`"},
      {"empty repository list", pretty<RepositoryList>, R"({"repositories":[]})",
       "{\n  \"repositories\": []\n}"},
      {"repository list without its list", pretty<RepositoryList>, "{}", "error: missing field `repositories`"},
      {"import job: null optionals left out", pretty<ImportJobList>,
       R"({"imports":[{"completed":1,"current_repository":null,"error":null,"id":3,"state":"weird","total":2}]})",
       R"({
  "imports": [
    {
      "completed": 1,
      "id": 3,
      "state": "weird",
      "total": 2
    }
  ]
})"},
      {"import job negative completed", pretty<ImportJobList>,
       R"({"imports":[{"completed":-1,"id":3,"state":"s","total":2}]})",
       "error: invalid value: integer `-1`, expected u64"},
      {"import list without its list", pretty<ImportJobList>, "{}", "error: missing field `imports`"},
      {"import accepted", pretty<ImportAccepted>, R"({"id":-4,"state":"queued"})",
       "{\n  \"id\": -4,\n  \"state\": \"queued\"\n}"},
  });
}

TEST(RepositoryRecords, UploadedImageAndError) {
  // The j delimiter is needed because the markdown value contains )" which would end a plain R"(
  // literal early.
  auto image = read_json<UploadedImage>(R"j({"url":"u","markdown":"![a](u)"})j");
  ASSERT_TRUE(image.ok());
  EXPECT_EQ(image->markdown, "![a](u)");
  // An empty array already fails at index 0, so the first element has no default.
  EXPECT_EQ(read_json<UploadedImage>("[]").error().message,
            "invalid length 0, expected struct UploadedImage with 2 elements");

  // Only error is required; code and billing_url read as empty optionals and errors as an empty
  // map.
  auto only_error = read_json<Error>(R"({"error":"denied"})");
  ASSERT_TRUE(only_error.ok());
  EXPECT_FALSE(only_error->billing_url.has_value());
  EXPECT_FALSE(only_error->code.has_value());
  EXPECT_TRUE(only_error->errors.empty());

  // Inside errors a repeated key is not refused: the later title list replaces the earlier one.
  // billing_url "" is kept as a present empty string rather than turned into absent.
  auto full = read_json<Error>(R"({"billing_url":"","errors":{"title":["a"],"body":["x"],"title":["b","c"]},"error":"e"})");
  ASSERT_TRUE(full.ok()) << full.error().to_string();
  EXPECT_EQ(full->billing_url, std::optional<std::string>(""));
  // std::map compares by content, so the order in which the keys arrived does not matter.
  const std::map<std::string, std::vector<std::string>> errors{{"body", {"x"}}, {"title", {"b", "c"}}};
  EXPECT_EQ(full->errors, errors);

  // Positional form: billing_url, code and error fill the first three slots, and errors, the
  // fourth, may be left off.
  auto array = read_json<Error>(R"(["https://b","E42","denied"])");
  ASSERT_TRUE(array.ok());
  EXPECT_EQ(array->code, std::optional<std::string>("E42"));
  EXPECT_EQ(array->error, "denied");

  // error is the only member Error cannot do without, and errors refuses null. An empty array
  // reports length 2 because error sits at that index.
  EXPECT_EQ(read_json<Error>("{}").error().message, "missing field `error`");
  EXPECT_EQ(read_json<Error>(R"({"error":"e","errors":null})").error().message, "invalid type: null, expected a map");
  EXPECT_EQ(read_json<Error>("[]").error().message, "invalid length 2, expected struct Error with 4 elements");
}

}  // namespace
}  // namespace plx::api
