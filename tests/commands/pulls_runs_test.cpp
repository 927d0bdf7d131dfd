// Pull request and run commands in-process: the diff's retry loop with a
// sleeper that only records, the order in which pr create and pr merge report
// their failures, and the query of run list.

#include "api/request/api_error.h"
#include "command_fixture.h"

namespace plx::testing {
namespace {

using namespace std::chrono_literals;
using Pause = RecordingSleeper::Pause;

// Runs pr diff, pr create, pr merge, run list, run logs and run view in-process against the
// scripted service. The PullDiff tests script a series of answers and read the RecordingSleeper's
// pauses, which are recorded without any real sleep, to show when the diff command waits and when
// it asks again. The remaining commands share the parameterized OneRequest suite. There each Case
// gives the words, the scope of the single client, and then either the one request and its printed
// reply, or the refusal text with no request at all.
const char* const kPull =
    R"({"kind":"pull_request","mergeable":true,"number":7,"opened_at":"t0","source_ref":"feature",)"
    R"("state":"open","target_ref":"main","title":"T","extra":1})";
// kPull as printed: the unknown "extra" member is dropped, the absent body shows as null, and keys
// are sorted.
const char* const kPullPrinted =
    "{\n  \"body\": null,\n  \"kind\": \"pull_request\",\n  \"mergeable\": true,\n  \"number\": 7,\n"
    "  \"opened_at\": \"t0\",\n  \"source_ref\": \"feature\",\n  \"state\": \"open\",\n"
    "  \"target_ref\": \"main\",\n  \"title\": \"T\"\n}\n";
// A well-formed head for merge: 40 lowercase hex characters.
const std::string kSha(40, 'a');
using Case = OneRequestCase;

// ---- pr diff ------------------------------------------------------------------

class PullDiff : public CommandTest {
 protected:
  static constexpr const char* kDiff = "/repos/acme/widgets/pulls/7/diff";

  // Every scripted answer carries its own number, so the printed "attempt" shows which answer
  // ended the loop.
  void expect_attempts(int count, int status) {
    for (int i = 1; i <= count; ++i) {
      service.expect("GET", kDiff, status, R"({"attempt":)" + std::to_string(i) + "}").client = 0;
    }
  }
  // The pauses expected after the first `requests` answers, each one second long and tagged 1, 2,
  // and so on: pauses_after_each_of(2) is {1s,1},{1s,2}.
  static std::vector<Pause> pauses_after_each_of(std::size_t requests) {
    std::vector<Pause> pauses;
    for (std::size_t i = 1; i <= requests; ++i) pauses.push_back({1s, i});
    return pauses;
  }
};

TEST_F(PullDiff, FirstAnswerOfTwoHundredIsPrintedWithoutPause) {
  // Keys sort by byte value, so "Z" is printed before "a".
  service.expect("GET", kDiff, 200, R"({"files":[{"path":"b"}],"Z":null,"a":{"y":1,"x":2}})");
  expect_printed({"pr", "diff", "acme/widgets", "7"},
                 "{\n  \"Z\": null,\n  \"a\": {\n    \"x\": 2,\n    \"y\": 1\n  },\n  \"files\": [\n    {\n"
                 "      \"path\": \"b\"\n    }\n  ]\n}\n");
  EXPECT_TRUE(sleeper.pauses.empty());
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:read"});
}

TEST_F(PullDiff, StillPreparingIsAskedAgainAfterASecond) {
  // Each 202 is followed by a one-second pause before the next request, and the 200 on the third
  // attempt ends the loop.
  expect_attempts(2, 202);
  service.expect("GET", kDiff, 200, R"({"attempt":3})").client = 0;
  expect_printed({"pr", "diff", "acme/widgets", "7"}, "{\n  \"attempt\": 3\n}\n");
  EXPECT_EQ(sleeper.pauses, pauses_after_each_of(2));
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:read"});
}

TEST_F(PullDiff, ThirtiethAnswerIsPrintedEvenWhenStillPreparing) {
  // The loop stops at the thirtieth request and prints that answer although it is still a 202; 30
  // requests take 29 pauses.
  expect_attempts(30, 202);
  expect_printed({"pr", "diff", "acme/widgets", "7"}, "{\n  \"attempt\": 30\n}\n");
  EXPECT_EQ(sleeper.pauses, pauses_after_each_of(29));
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:read"});
}

TEST_F(PullDiff, ErrorAfterStillPreparingIsNotRetried) {
  // A 404 after a 202 ends the loop at once: one pause, a plain error_response with no context,
  // and nothing printed.
  expect_attempts(1, 202);
  service.expect("GET", kDiff, 404, R"({"error":"Not Found"})");
  auto status = run({"pr", "diff", "acme/widgets", "7"});
  ASSERT_FALSE(status.ok());
  const api::ApiError* error = api::find_api_error(status.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, api::ApiErrorKind::error_response);
  EXPECT_EQ(error->status, 404);
  EXPECT_EQ(status.error().messages().size(), 1u);
  EXPECT_EQ(output.out, "");
  EXPECT_EQ(sleeper.pauses, pauses_after_each_of(1));
}

TEST_F(PullDiff, UndocumentedStatusAfterStillPreparingEndsTheCommand) {
  // A status that the diff endpoint does not list, here 500, becomes an unexpected_response and is
  // not retried either.
  expect_attempts(1, 202);
  service.expect("GET", kDiff, 500, "{}");
  auto status = run({"pr", "diff", "acme/widgets", "7"});
  ASSERT_FALSE(status.ok());
  const api::ApiError* error = api::find_api_error(status.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, api::ApiErrorKind::unexpected_response);
  EXPECT_EQ(sleeper.pauses.size(), 1u);
}

TEST_F(PullDiff, QueryIsOffsetThenPathEachOnlyWhenGiven) {
  // offset comes before path whatever their order on the command line, and the path is
  // form-encoded: the slash becomes %2F and the space becomes +. The largest i64 value is
  // accepted.
  service.expect("GET", std::string(kDiff) + "?offset=9223372036854775807&path=src%2Fa+b.c", 200, "{}");
  expect_printed({"pr", "diff", "acme/widgets", "7", "--path", "src/a b.c", "--offset", "9223372036854775807"},
                 "{}\n");
  output.out.clear();
  output.out_writes = 0;
  // An empty --path is still sent, as "path=".
  service.expect("GET", std::string(kDiff) + "?path=", 200, "{}");
  expect_printed({"pr", "diff", "acme/widgets", "7", "--path", ""}, "{}\n");
}

TEST_F(PullDiff, RefusedValuesSendNothing) {
  const std::string long_path(1025, 'p');
  struct Refusal {
    std::vector<std::string> words;
    const char* error;
  };
  // When both the path and the offset are bad, the offset's error is reported.
  const Refusal refusals[] = {
      {{"pr", "diff", "acme", "7"}, "repository must be OWNER/REPO"},
      {{"pr", "diff", "acme/widgets", "7", "--offset=-1"}, "Invalid Request: conversion to `i64` for offset failed"},
      {{"pr", "diff", "acme/widgets", "7", "--path", long_path},
       "Invalid Request: conversion to `PullDiffPath` for path failed"},
      {{"pr", "diff", "acme/widgets", "7", "--path", long_path, "--offset=-5"},
       "Invalid Request: conversion to `i64` for offset failed"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.error);
    expect_failure(r.words, r.error);
  }
  // No refusal sent a request or paused.
  EXPECT_TRUE(service.received.empty());
  EXPECT_TRUE(sleeper.pauses.empty());
}

// ---- one request each: what is sent, what is printed or refused ---------------

const std::string k501(501, 't');
const char* const kCreate = "/repos/acme/widgets/pulls";
const char* const kMerge = "/repos/acme/widgets/pulls/7/merge";
const char* const kPattern = "doesn't match pattern \"^[0-9a-f]{40}$\"";
// run logs prints only the steps of this detail, so the empty list prints as []. Its id "r 1" is
// sent path-encoded as r%201.
const char* const kRunDetail =
    R"({"run":{"created_at":"t","event_type":"push","id":"r 1","sha":"s","state":"success"},"steps":[]})";

// Create refuses an empty head before a long title, but accepts an empty -B and then refuses the
// empty title. merge with no options sends {}. The expected head must be exactly 40 lowercase hex
// characters. run list sends event_type, pull_request and state in that order, keeps trailing
// spaces and empty texts, and uses a repo:read client.
INSTANTIATE_TEST_SUITE_P(
    PullsAndRuns, OneRequest,
    ::testing::Values(
        Case{"create_minimal", {"pr", "create", "acme/widgets", "-t", "T", "-H", "feature"}, "repo:write", "POST", kCreate,
             R"({"body":"","draft":false,"source_ref":"feature","title":"T"})", 201, kPull, kPullPrinted, nullptr},
        Case{"create_all_fields", {"pr", "create", "acme/widgets", "-t", "T", "-H", "feature", "-B", "main", "-d", "-b", "x"}, "repo:write", "POST", kCreate,
             R"({"body":"x","draft":true,"source_ref":"feature","target_ref":"main","title":"T"})", 201, kPull,
             kPullPrinted, nullptr},
        Case{"create_empty_base_before_bad_title", {"pr", "create", "acme/widgets", "-t", "", "-H", "f", "-B", ""}, "repo:write", nullptr, nullptr, std::nullopt, 0, nullptr, nullptr, "shorter than 1 characters"},
        Case{"create_head_before_title", {"pr", "create", "acme/widgets", "-t", k501, "-H", ""}, "repo:write", nullptr, nullptr,
             std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `NewPullRequest` for body failed: error converting supplied value for "
             "source_ref: shorter than 1 characters"},
        Case{"create_long_title", {"pr", "create", "acme/widgets", "-t", k501, "-H", "f", "-B", "main"}, "repo:write", nullptr, nullptr,
             std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `NewPullRequest` for body failed: error converting supplied value for "
             "title: longer than 500 characters"},
        Case{"create_bad_repo_first", {"pr", "create", "acme", "-t", "T", "-H", "f", "-B", ""}, "repo:write", nullptr, nullptr,
             std::nullopt, 0, nullptr, nullptr, "repository must be OWNER/REPO"},
        Case{"merge_without_options", {"pr", "merge", "acme/widgets", "7"}, "repo:write", "POST", kMerge, "{}", 200, kPull, kPullPrinted,
             nullptr},
        Case{"merge_squash", {"pr", "merge", "acme/widgets", "7", "--strategy", "squash"}, "repo:write", "POST", kMerge,
             R"({"strategy":"squash"})", 200, kPull, kPullPrinted, nullptr},
        Case{"merge_expected_head", {"pr", "merge", "acme/widgets", "7", "--expected-head", kSha, "--strategy", "merge"}, "repo:write", "POST", kMerge, R"({"expected_head":")" + kSha + R"(","strategy":"merge"})", 200, kPull, kPullPrinted, nullptr},
        Case{"merge_upper_case_head", {"pr", "merge", "acme/widgets", "7", "--expected-head", std::string(40, 'A')}, "repo:write", nullptr, nullptr, std::nullopt, 0, nullptr, nullptr, kPattern},
        Case{"merge_short_head", {"pr", "merge", "acme/widgets", "7", "--expected-head", std::string(39, 'a')}, "repo:write", nullptr, nullptr, std::nullopt, 0, nullptr, nullptr, kPattern},
        Case{"merge_long_head", {"pr", "merge", "acme/widgets", "7", "--expected-head", kSha + "0"}, "repo:write", nullptr, nullptr,
             std::nullopt, 0, nullptr, nullptr, kPattern},
        Case{"run_list_without_filters", {"run", "list", "acme/widgets"}, "repo:read", "GET", "/repos/acme/widgets/runs", std::nullopt,
             200, R"({"runs":[]})", "{\n  \"runs\": []\n}\n", nullptr},
        Case{"run_list_query_order", {"run", "list", "acme/widgets", "--state", "Failed ", "--pr", "7", "--event-type", "pull_request"}, "repo:read", "GET", "/repos/acme/widgets/runs?event_type=pull_request&pull_request=7&state=Failed+", std::nullopt, 200,
             R"({"runs":[]})", "{\n  \"runs\": []\n}\n", nullptr},
        Case{"run_list_empty_texts", {"run", "list", "acme/widgets", "--state", "", "--event-type", ""}, "repo:read", "GET", "/repos/acme/widgets/runs?event_type=&state=", std::nullopt, 200, R"({"runs":[]})",
             "{\n  \"runs\": []\n}\n", nullptr},
        Case{"run_logs_without_steps", {"run", "logs", "acme/widgets", "r 1"}, "repo:read", "GET", "/repos/acme/widgets/runs/r%201",
             std::nullopt, 200, kRunDetail, "[]\n", nullptr},
        Case{"run_view_empty_id", {"run", "view", "acme/widgets", ""}, "repo:read", nullptr, nullptr, std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `RunViewRunId` for run_id failed"},
        Case{"run_logs_empty_id", {"run", "logs", "acme/widgets", ""}, "repo:read", nullptr, nullptr, std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `RunViewRunId` for run_id failed"}),
    one_request_name);

}  // namespace
}  // namespace plx::testing
