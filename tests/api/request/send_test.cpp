/*
 * Checks the request side of the generated operation builders. Setters fill named slots, and send
 * validates them. It either refuses with one invalid_request error before touching the transport,
 * or builds method, URL, query, headers and body and hands them over. Refusal rows show which
 * problem is reported when several exist and where each parameter's limits lie. Wire rows show
 * path and query encoding, query order and how bodies are written, read from what the fake
 * transport recorded.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "api/json/value.h"
#include "api/request/fake_transport.h"
#include "api/request/operations.h"

namespace plx::api {
namespace {

using testing::fake_client;
using testing::FakeTransport;
using testing::find_header;
using testing::kBase;

// Sends with a fresh client and gives the failure text, or "" on success.
using Sender = std::function<Result<Ok>(const ApiClient&)>;

// Keeps only success or the failure, so sends returning different value types fit the Sender
// signature.
template <class R>
Result<Ok> drop_value(R result) {
  if (!result) return std::move(result).error();
  return Ok{};
}

// Returns a static default ApiError when none is found, so callers can read kind without a null
// check while the EXPECT still records the failure.
const ApiError& api_error_of(const Failure& failure) {
  const ApiError* e = find_api_error(failure);
  EXPECT_NE(e, nullptr) << failure.joined();
  static const ApiError none;
  return e ? *e : none;
}

// Setters take the builder by value and return it, so each step moves the builder through; the
// number is set last.
IssueViewBuilder issue_view(const ApiClient& c, std::string owner, std::string repo, uint64_t number) {
  auto b = issue_view_new(c);
  b = issue_view_owner(std::move(b), std::move(owner));
  b = issue_view_repo(std::move(b), std::move(repo));
  return issue_view_number(std::move(b), number);
}

// The shared start of every diff case: owner o, repo r, number 3, and no query slot set.
PullDiffBuilder pull_diff(const ApiClient& c) {
  return pull_diff_number(pull_diff_repo(pull_diff_owner(pull_diff_new(c), "o"), "r"), 3);
}

// --- parameters refused before anything is sent --------------------------------

struct RefusalCase {
  const char* name;
  Sender send;
  std::string expected;
};

// When several slots are bad, send reports one. Path parameters are checked in slot order before
// the body. So an empty owner is reported although repo was never set, and a missing repo although
// the body was never set.
TEST(SendStep, RefusesBadParametersWithTheFirstStoredTextAndSendsNothing) {
  const std::string long_title(501, 't');
  const std::string path_1025(1025, 'p');
  // Limits shown by these rows next to the wire rows: offsets from 0 to 2^63 − 1, diff paths up to
  // 1024 characters, titles up to 500, repository names up to 100. Empty, "." and ".." path
  // segments are refused.
  const RefusalCase cases[] = {
      {"empty owner, repository never looked at",
       [](const ApiClient& c) { return drop_value(issue_view_send(issue_view_owner(issue_view_new(c), ""))); },
       "Invalid Request: conversion to `IssueViewOwner` for owner failed"},
      {"owner never set", [](const ApiClient& c) { return drop_value(issue_view_send(issue_view_new(c))); },
       "Invalid Request: owner was not initialized"},
      {"number never set",
       [](const ApiClient& c) {
         // Owner and repo are valid, so the first problem is the number slot that was never set.
         return drop_value(issue_view_send(issue_view_repo(issue_view_owner(issue_view_new(c), "o"), "r")));
       },
       "Invalid Request: number was not initialized"},
      {"empty repository",
       [](const ApiClient& c) { return drop_value(pull_merge_send(pull_merge_repo(pull_merge_owner(pull_merge_new(c), "o"), ""))); },
       "Invalid Request: conversion to `PullMergeRepo` for repo failed"},
      {"dot owner", [](const ApiClient& c) { return drop_value(issue_view_send(issue_view(c, ".", "r", 1))); },
       "Invalid Request: conversion to `IssueViewOwner` for owner failed"},
      {"dot-dot repository", [](const ApiClient& c) { return drop_value(issue_view_send(issue_view(c, "o", "..", 1))); },
       "Invalid Request: conversion to `IssueViewRepo` for repo failed"},
      {"dot-dot run id",
       [](const ApiClient& c) { return drop_value(run_view_send(run_view_run_id(run_view_repo(run_view_owner(run_view_new(c), "o"), "r"), ".."))); },
       "Invalid Request: conversion to `RunViewRunId` for run_id failed"},
      {"empty run id",
       [](const ApiClient& c) { return drop_value(run_view_send(run_view_run_id(run_view_repo(run_view_owner(run_view_new(c), "o"), "r"), ""))); },
       "Invalid Request: conversion to `RunViewRunId` for run_id failed"},
      {"run id never set",
       [](const ApiClient& c) { return drop_value(run_view_send(run_view_repo(run_view_owner(run_view_new(c), "o"), "r"))); },
       "Invalid Request: run_id was not initialized"},
      {"comment id never set",
       [](const ApiClient& c) {
         // The comment id slot follows number in this operation's path, and only it is left unset.
         auto b = pull_review_resolve_new(c);
         b = pull_review_resolve_number(pull_review_resolve_repo(pull_review_resolve_owner(std::move(b), "o"), "r"), 1);
         return drop_value(pull_review_resolve_send(std::move(b)));
       },
       "Invalid Request: comment_id was not initialized"},
      {"offset beyond the signed range",
       [](const ApiClient& c) {
         // 9223372036854775808 is one past the largest signed 64-bit value, so it cannot be
         // converted although the setter accepts an unsigned number.
         return drop_value(pull_diff_send(pull_diff_offset(pull_diff(c), uint64_t{9223372036854775808u})));
       },
       "Invalid Request: conversion to `i64` for offset failed"},
      {"negative offset",
       [](const ApiClient& c) { return drop_value(pull_diff_send(pull_diff_offset(pull_diff(c), int64_t{-1}))); },
       "Invalid Request: conversion to `i64` for offset failed"},
      {"offset checked before path",
       [&](const ApiClient& c) {
         // Both offset and path are bad here; offset comes first in slot order, so its text is the
         // one reported.
         return drop_value(pull_diff_send(pull_diff_path(pull_diff_offset(pull_diff(c), -5), path_1025)));
       },
       "Invalid Request: conversion to `i64` for offset failed"},
      {"diff path of 1025 characters",
       [&](const ApiClient& c) { return drop_value(pull_diff_send(pull_diff_path(pull_diff(c), path_1025))); },
       "Invalid Request: conversion to `PullDiffPath` for path failed"},
      {"file name never set",
       [](const ApiClient& c) {
         // A body is set but the filename query slot is not, and image uploads require the
         // filename.
         return drop_value(image_upload_send(image_upload_body(image_upload_repo(image_upload_owner(image_upload_new(c), "o"), "r"), "x")));
       },
       "Invalid Request: filename was not initialized"},
      {"empty file name",
       [](const ApiClient& c) {
         auto b = image_upload_repo(image_upload_owner(image_upload_new(c), "o"), "r");
         // The empty filename fails conversion and is reported before the unset image bytes.
         return drop_value(image_upload_send(image_upload_filename(std::move(b), "")));
       },
       "Invalid Request: conversion to `ImageUploadFilename` for filename failed"},
      {"image bytes never set",
       [](const ApiClient& c) {
         auto b = image_upload_repo(image_upload_owner(image_upload_new(c), "o"), "r");
         // With a valid filename, the next problem is the missing body.
         return drop_value(image_upload_send(image_upload_filename(std::move(b), "a.png")));
       },
       "Invalid Request: body was not initialized"},
      {"issue body never set",
       [](const ApiClient& c) { return drop_value(issue_create_send(issue_create_repo(issue_create_owner(issue_create_new(c), "o"), "r"))); },
       "Invalid Request: no value supplied for title"},
      {"issue title too long",
       [&](const ApiClient& c) {
         // A body builder that fails conversion is reported with the slot's name, followed by the
         // builder's own message after a colon.
         auto body = new_issue_builder_title(new_issue_builder_default(), long_title);
         auto b = issue_create_repo(issue_create_owner(issue_create_new(c), "o"), "r");
         return drop_value(issue_create_send(issue_create_body(std::move(b), std::move(body))));
       },
       "Invalid Request: conversion to `NewIssue` for body failed: error converting supplied value for title: longer than 500 characters"},
      {"issue builder without title",
       [](const ApiClient& c) {
         // Compared with the row where no body is set at all, an empty builder adds the
         // "conversion to `NewIssue` for body failed" prefix before the same missing-title text.
         auto b = issue_create_repo(issue_create_owner(issue_create_new(c), "o"), "r");
         return drop_value(issue_create_send(issue_create_body(std::move(b), new_issue_builder_default())));
       },
       "Invalid Request: conversion to `NewIssue` for body failed: no value supplied for title"},
      {"label body never set",
       [](const ApiClient& c) { return drop_value(label_create_send(label_create_repo(label_create_owner(label_create_new(c), "o"), "r"))); },
       "Invalid Request: no value supplied for color"},
      {"review body never set",
       [](const ApiClient& c) {
         auto b = pull_review_submit_repo(pull_review_submit_owner(pull_review_submit_new(c), "o"), "r");
         // Without a body, the review's first required field, commit_sha, is reported without the
         // conversion prefix.
         return drop_value(pull_review_submit_send(pull_review_submit_number(std::move(b), 1)));
       },
       "Invalid Request: no value supplied for commit_sha"},
      {"reply body never set",
       [](const ApiClient& c) {
         auto b = pull_review_reply_repo(pull_review_reply_owner(pull_review_reply_new(c), "o"), "r");
         b = pull_review_reply_comment_id(pull_review_reply_number(std::move(b), 1), 2);
         // The reply body is given but empty, so its required body field is reported through the
         // conversion prefix.
         return drop_value(pull_review_reply_send(pull_review_reply_body(std::move(b), new_review_reply_builder_default())));
       },
       "Invalid Request: conversion to `NewReviewReply` for body failed: no value supplied for body"},
      {"repository name too long",
       [](const ApiClient& c) {
         auto body = new_repository_builder_name(new_repository_builder_default(), std::string(101, 'n'));
         // This operation takes no owner or repo, so the body's name length is the only check that
         // fails.
         return drop_value(repo_create_send(repo_create_body(repo_create_new(c), std::move(body))));
       },
       "Invalid Request: conversion to `NewRepository` for body failed: error converting supplied value for name: "
       "longer than 100 characters"},
      {"path parameters checked before the body",
       [](const ApiClient& c) { return drop_value(issue_create_send(issue_create_owner(issue_create_new(c), "o"))); },
       "Invalid Request: repo was not initialized"},
  };
  // Each refusal must be a single message of kind invalid_request, with no request recorded by the
  // transport.
  for (const auto& c : cases) {
    auto [client, transport] = fake_client();
    auto result = c.send(client);
    ASSERT_FALSE(result.ok()) << c.name;
    EXPECT_EQ(result.error().joined(), c.expected) << c.name;
    EXPECT_EQ(result.error().messages().size(), 1u) << c.name;
    EXPECT_EQ(api_error_of(result.error()).kind, ApiErrorKind::invalid_request) << c.name;
    EXPECT_TRUE(transport->requests.empty()) << c.name;
  }
}

// An empty owner set first is overwritten by a later valid value. The earlier conversion failure
// is not kept, and the request goes out with the new owner.
TEST(SendStep, TheLastSetterCallWins) {
  auto [client, transport] = fake_client();
  transport->answer(200, "{}");
  auto b = issue_view(client, "", "r", 1);
  b = issue_view_owner(std::move(b), "good");
  (void)issue_view_send(std::move(b));
  ASSERT_EQ(transport->requests.size(), 1u);
  EXPECT_EQ(transport->requests[0].url, std::string(kBase) + "/repos/good/r/issues/1");
}

// --- the request on the wire --------------------------------------------------

struct WireCase {
  const char* name;
  std::function<void(const ApiClient&)> send;
  std::string method;
  std::string url;  // after the base URL
  // nullopt means no body is sent at all, unlike the "{}" of operations whose body is optional.
  std::optional<std::string> body;
  // Expected content-type header, nullopt when the request must carry none.
  std::optional<std::string> content_type;
};

TEST(SendStep, FormsMethodUrlQueryAndBody) {
  const std::string path_1024(1024, 'p');
  // Path segments are percent-encoded with -._~ and + : & left as they are. Query values turn
  // space into + and encode & and /. In the "path segments encoded" row, "a b/c" becomes
  // a%20b%2Fc.
  const WireCase cases[] = {
      {"issue view", [](const ApiClient& c) { (void)issue_view_send(issue_view(c, "OWNER", "REPO", 42)); },
       "GET", "/repos/OWNER/REPO/issues/42", std::nullopt, std::nullopt},
      {"path segments encoded",
       [](const ApiClient& c) { (void)issue_view_send(issue_view(c, "a b/c", "\xC3\xA9-._~+:&\\", 7)); },
       "GET", "/repos/a%20b%2Fc/%C3%A9-._~+:&%5C/issues/7", std::nullopt, std::nullopt},
      {"dot inside a longer segment is kept",
       [](const ApiClient& c) { (void)issue_view_send(issue_view(c, "...", ".x", 7)); },
       "GET", "/repos/.../.x/issues/7", std::nullopt, std::nullopt},
      {"cursor", [](const ApiClient& c) { (void)issue_view_send(issue_view_comments_before(issue_view(c, "o", "r", 1), 99)); },
       "GET", "/repos/o/r/issues/1?comments_before=99", std::nullopt, std::nullopt},
      {"diff without query", [](const ApiClient& c) { (void)pull_diff_send(pull_diff(c)); },
       "GET", "/repos/o/r/pulls/3/diff", std::nullopt, std::nullopt},
      {"diff with offset then path",
       [](const ApiClient& c) { (void)pull_diff_send(pull_diff_offset(pull_diff_path(pull_diff(c), "docs/guide.md"), 0)); },
       "GET", "/repos/o/r/pulls/3/diff?offset=0&path=docs%2Fguide.md", std::nullopt, std::nullopt},
      {"largest offset, longest path",
       [&](const ApiClient& c) {
         (void)pull_diff_send(pull_diff_path(pull_diff_offset(pull_diff(c), uint64_t{9223372036854775807u}), path_1024));
       },
       "GET", "/repos/o/r/pulls/3/diff?offset=9223372036854775807&path=" + path_1024, std::nullopt, std::nullopt},
      {"empty diff path is given",
       [](const ApiClient& c) { (void)pull_diff_send(pull_diff_path(pull_diff(c), "")); },
       "GET", "/repos/o/r/pulls/3/diff?path=", std::nullopt, std::nullopt},
      {"issue search and state",
       [](const ApiClient& c) {
         // The state is set before q, yet the URL lists q first: query parameters follow slot
         // order, not the order of the setter calls.
         auto b = issue_list_repo(issue_list_owner(issue_list_new(c), "o"), "r");
         (void)issue_list_send(issue_list_q(issue_list_state(std::move(b), IssueListState::all), "a b&c"));
       },
       "GET", "/repos/o/r/issues?q=a+b%26c&state=all", std::nullopt, std::nullopt},
      {"issue state only",
       [](const ApiClient& c) {
         (void)issue_list_send(issue_list_state(issue_list_repo(issue_list_owner(issue_list_new(c), "o"), "r"), IssueListState::open));
       },
       "GET", "/repos/o/r/issues?state=open", std::nullopt, std::nullopt},
      {"empty search text",
       [](const ApiClient& c) { (void)issue_list_send(issue_list_q(issue_list_repo(issue_list_owner(issue_list_new(c), "o"), "r"), "")); },
       "GET", "/repos/o/r/issues?q=", std::nullopt, std::nullopt},
      {"runs by pull request",
       [](const ApiClient& c) { (void)run_list_send(run_list_pull_request(run_list_repo(run_list_owner(run_list_new(c), "o"), "r"), 7)); },
       "GET", "/repos/o/r/runs?pull_request=7", std::nullopt, std::nullopt},
      {"runs with all three",
       [](const ApiClient& c) {
         // Set in the order event_type, pull_request, state; the value "in progress" is encoded as
         // in+progress.
         auto b = run_list_repo(run_list_owner(run_list_new(c), "o"), "r");
         b = run_list_state(run_list_pull_request(run_list_event_type(std::move(b), "push"), 7), "in progress");
         (void)run_list_send(std::move(b));
       },
       "GET", "/repos/o/r/runs?event_type=push&pull_request=7&state=in+progress", std::nullopt, std::nullopt},
      {"pull view with comments",
       [](const ApiClient& c) {
         // Enum query values are written as lowercase names, as comments and all show.
         auto b = pull_view_number(pull_view_repo(pull_view_owner(pull_view_new(c), "o"), "r"), 5);
         (void)pull_view_send(pull_view_include(std::move(b), PullViewInclude::comments));
       },
       "GET", "/repos/o/r/pulls/5?include=comments", std::nullopt, std::nullopt},
      {"pull list", [](const ApiClient& c) { (void)pull_list_send(pull_list_state(pull_list_repo(pull_list_owner(pull_list_new(c), "o"), "r"), PullListState::all)); },
       "GET", "/repos/o/r/pulls?state=all", std::nullopt, std::nullopt},
      {"run view", [](const ApiClient& c) { (void)run_view_send(run_view_run_id(run_view_repo(run_view_owner(run_view_new(c), "o"), "r"), "run/1")); },
       "GET", "/repos/o/r/runs/run%2F1", std::nullopt, std::nullopt},
      {"image upload",
       [](const ApiClient& c) {
         auto b = image_upload_repo(image_upload_owner(image_upload_new(c), "o"), "r");
         // The explicit length keeps the NUL byte. The image body is sent raw as
         // application/octet-stream, and the filename goes into the query.
         b = image_upload_body(image_upload_filename(std::move(b), "a b.png"), std::string("\x89PNG\0\x01", 6));
         (void)image_upload_send(std::move(b));
       },
       "POST", "/repos/o/r/images?filename=a+b.png", std::string("\x89PNG\0\x01", 6), "application/octet-stream"},
      {"close without body",
       [](const ApiClient& c) { (void)issue_close_send(issue_close_number(issue_close_repo(issue_close_owner(issue_close_new(c), "o"), "r"), 9)); },
       "POST", "/repos/o/r/issues/9/close", std::nullopt, std::nullopt},
      {"unresolve without body",
       [](const ApiClient& c) {
         // Body-less POSTs put both numeric path parameters in the URL and send no content type.
         auto b = pull_review_unresolve_repo(pull_review_unresolve_owner(pull_review_unresolve_new(c), "o"), "r");
         (void)pull_review_unresolve_send(pull_review_unresolve_comment_id(pull_review_unresolve_number(std::move(b), 2), 77));
       },
       "POST", "/repos/o/r/pulls/2/reviews/77/unresolve", std::nullopt, std::nullopt},
      {"edit issue never given a body sends {}",
       [](const ApiClient& c) { (void)issue_edit_send(issue_edit_number(issue_edit_repo(issue_edit_owner(issue_edit_new(c), "o"), "r"), 4)); },
       "PATCH", "/repos/o/r/issues/4", "{}", "application/json"},
      {"merge never given a body sends {}",
       [](const ApiClient& c) { (void)pull_merge_send(pull_merge_number(pull_merge_repo(pull_merge_owner(pull_merge_new(c), "o"), "r"), 4)); },
       "POST", "/repos/o/r/pulls/4/merge", "{}", "application/json"},
      {"new issue body written compactly",
       [](const ApiClient& c) {
         // The unset body field is written as an empty string, and the title's quotes are escaped
         // in compact JSON with no spaces.
         auto b = issue_create_repo(issue_create_owner(issue_create_new(c), "o"), "r");
         (void)issue_create_send(issue_create_body(std::move(b), new_issue_builder_title(new_issue_builder_default(), "Crash \"now\"")));
       },
       "POST", "/repos/o/r/issues", R"({"body":"","title":"Crash \"now\""})", "application/json"},
      {"reply written like a comment",
       [](const ApiClient& c) {
         // The reply body is a JSON object holding just the body field.
         auto b = pull_review_reply_repo(pull_review_reply_owner(pull_review_reply_new(c), "o"), "r");
         b = pull_review_reply_comment_id(pull_review_reply_number(std::move(b), 1), 2);
         (void)pull_review_reply_send(
             pull_review_reply_body(std::move(b), new_review_reply_builder_body(new_review_reply_builder_default(), "ok")));
       },
       "POST", "/repos/o/r/pulls/1/reviews/2/replies", R"({"body":"ok"})", "application/json"},
      {"label from a finished record",
       [](const ApiClient& c) {
         // The unset optional middle field is left out of the JSON entirely rather than written as
         // null.
         auto b = label_create_repo(label_create_owner(label_create_new(c), "o"), "r");
         (void)label_create_send(label_create_body(std::move(b), LabelCreateBody{"6B7783", std::nullopt, "bug"}));
       },
       "POST", "/repos/o/r/labels", R"({"color":"6B7783","name":"bug"})", "application/json"},
      {"import with its ids",
       [](const ApiClient& c) {
         // The import operation has no path parameters, so its URL carries no owner or repo
         // segments.
         auto body = new_import_builder_repositories(new_import_builder_default(), {5, 6});
         (void)github_import_create_send(github_import_create_body(github_import_create_new(c), std::move(body)));
       },
       "POST", "/github/imports", R"({"repositories":[5,6]})", "application/json"},
      {"membership", [](const ApiClient& c) { (void)membership_view_send(membership_view_new(c)); },
       "GET", "/membership", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    auto [client, transport] = fake_client();
    // No answer is queued; only the recorded request is checked, so each send's result is
    // discarded.
    c.send(client);
    ASSERT_EQ(transport->requests.size(), 1u) << c.name;
    const auto& r = transport->requests[0];
    EXPECT_EQ(r.method, c.method) << c.name;
    // Expected URLs are relative to kBase, which fake_client supplies.
    EXPECT_EQ(r.url, std::string(kBase) + c.url) << c.name;
    EXPECT_EQ(r.body, c.body) << c.name;
    const std::string* type = find_header(r, "content-type");
    // A missing content-type header compares as nullopt, so GET requests and body-less POSTs must
    // send none.
    EXPECT_EQ(type ? std::optional<std::string>(*type) : std::nullopt, c.content_type) << c.name;
  }
}

// The request carries exactly these two headers in this order, and neither is marked sensitive.
TEST(SendStep, SendsAcceptAndApiVersionHeaders) {
  auto [client, transport] = fake_client();
  transport->answer(200, "{}");
  (void)membership_view_send(membership_view_new(client));
  ASSERT_EQ(transport->requests.size(), 1u);
  std::vector<std::pair<std::string, std::string>> headers;
  for (const auto& h : transport->requests[0].headers) {
    EXPECT_FALSE(h.sensitive);
    // Names and values are compared as an ordered list, so a reordered or extra header fails the
    // test.
    headers.emplace_back(h.name, h.value);
  }
  EXPECT_EQ(headers, (std::vector<std::pair<std::string, std::string>>{{"accept", "application/json"},
                                                                        {"api-version", "1.0.0"}}));
}

TEST(SendStep, ARequestWhoseUrlDoesNotParseIsNeverSent) {
  // fake_client takes a base URL; one that does not parse fails while the request is being built.
  auto [client, transport] = fake_client("not a url");
  auto result = membership_view_send(membership_view_new(client));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(api_error_of(result.error()).kind, ApiErrorKind::communication_error);
  // A URL that cannot be built is reported as a communication error with the builder's message,
  // and the transport sees nothing.
  EXPECT_EQ(result.error().outermost(), "Communication Error: builder error");
  EXPECT_TRUE(transport->requests.empty());
}

}  // namespace
}  // namespace plx::api
