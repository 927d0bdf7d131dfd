// Account, repository, import, label and issue commands in-process: the exact
// request, the scope of the client, and the printed document or the error.

#include <fstream>

#include "api/request/api_error.h"
#include "command_fixture.h"

namespace plx::testing {
namespace {

// The reply has fields the printed issue leaves out ("extra", "labels") and lacks "body", which
// kIssuePrinted shows as null. So printing goes through the decoded record rather than echoing the
// reply.
const char* const kIssueReply = R"({"kind":"issue","number":42,"state":"open","title":"T","extra":{"x":1},"labels":[]})";
const char* const kIssuePrinted =
    "{\n  \"body\": null,\n  \"kind\": \"issue\",\n  \"number\": 42,\n  \"state\": \"open\",\n  \"title\": \"T\"\n}\n";
// The negative id is printed as it is, and the null author is dropped from the printed comment.
const char* const kCommentReply = R"({"body":"hi","id":-3,"author":null})";
const char* const kCommentPrinted = "{\n  \"body\": \"hi\",\n  \"id\": -3\n}\n";
const char* const kRepositoryReply =
    R"({"default_branch":"main","full_name":"acme/widgets","id":5,"name":"widgets","visibility":"public"})";
const char* const kRepositoryPrinted =
    "{\n  \"default_branch\": \"main\",\n  \"full_name\": \"acme/widgets\",\n  \"id\": 5,\n  \"name\": \"widgets\",\n"
    "  \"visibility\": \"public\"\n}\n";

using Case = OneRequestCase;

// Each case registers at most one expected request, runs the words, and then checks either the
// printed document or the joined error.
TEST_P(OneRequest, RequestScopeAndResult) {
  const Case& c = GetParam();
  // With no method, nothing is expected of the service; these are the cases that fail before
  // sending.
  if (c.method) service.expect(c.method, c.target, c.status, c.reply, c.body);
  if (c.printed) {
    expect_printed(c.words, c.printed);
  } else {
    expect_failure(c.words, c.error);
  }
  // Exactly one client is made with the case's scope. This holds even for cases refused before any
  // request, such as a bad repository or an overlong field.
  EXPECT_EQ(clients.scopes, std::vector<std::string>{c.scope});
  // No case writes anything to standard error.
  EXPECT_EQ(output.err, "");
}

// 501 characters is one past the 500-character limit on descriptions and titles, and 101 is one
// past the 100-character limit on repository names.
const std::string k501(501, 'd');
const std::string k101(101, 'n');
// Each "\xc3\xa9" is one two-byte UTF-8 character, so this name is 200 bytes but 100 characters.
// repo_create_defaults accepts it, which shows the name limit counts characters rather than bytes.
const std::string k100e = [] {
  std::string s;
  for (int i = 0; i < 100; ++i) s += "\xc3\xa9";
  return s;
}();

// Printed keys are sorted bytewise, so "B" comes before "a". An empty --org or --description is
// still sent as an empty string, while the defaults send visibility private and leave both out.
// With a long name and a long description together, the plain description error comes first; the
// name alone fails only when the request body is converted. Import ids keep their order and
// duplicates. Path segments are percent-encoded, and an empty --search still sends "q=". A 200
// reply to issue create is an unexpected response even though its body is valid.
INSTANTIATE_TEST_SUITE_P(
    Commands, OneRequest,
    ::testing::Values(
        Case{"membership_sorted", {"membership"}, "repo:read", "GET", "/membership", std::nullopt, 200,
             R"({"b":1,"a":{"d":[1,{"y":2,"x":1}],"c":null},"B":true})",
             "{\n  \"B\": true,\n  \"a\": {\n    \"c\": null,\n    \"d\": [\n      1,\n      {\n        \"x\": 1,\n"
             "        \"y\": 2\n      }\n    ]\n  },\n  \"b\": 1\n}\n",
             nullptr},
        Case{"auth_status_ssh", {"auth", "status"}, "repo:read", "GET", "/repos", std::nullopt, 200,
             R"({"repositories":[]})",
             "{\n  \"authenticated\": true,\n  \"host\": \"http://127.0.0.1:9\",\n  \"method\": \"ssh\"\n}\n", nullptr},
        Case{"auth_status_refused", {"auth", "status"}, "repo:read", "GET", "/repos", std::nullopt, 401,
             R"({"error":"Bad credentials"})", nullptr,
             "Error Response: status: 401 Unauthorized; headers: {\"content-type\": \"application/json\"}; value: "
             "Error { billing_url: None, code: None, error: \"Bad credentials\", errors: {} }"},
        Case{"repo_list", {"repo", "list"}, "repo:read", "GET", "/repos", std::nullopt, 200,
             R"({"repositories":[]})", "{\n  \"repositories\": []\n}\n", nullptr},
        Case{"repo_create_all_options",
             {"repo", "create", "widgets", "--org", "", "--visibility", "public", "--description", ""},
             "repo:write", "POST", "/repos",
             R"({"description":"","name":"widgets","owner":"","visibility":"public"})", 201, kRepositoryReply,
             kRepositoryPrinted, nullptr},
        Case{"repo_create_defaults", {"repo", "create", k100e}, "repo:write", "POST", "/repos",
             R"({"name":")" + k100e + R"(","visibility":"private"})", 201, kRepositoryReply, kRepositoryPrinted,
             nullptr},
        Case{"repo_create_description_first", {"repo", "create", k101, "--description", k501}, "repo:write",
             nullptr, nullptr, std::nullopt, 0, nullptr, nullptr, "longer than 500 characters"},
        Case{"repo_create_name_at_send", {"repo", "create", k101}, "repo:write", nullptr, nullptr, std::nullopt, 0,
             nullptr, nullptr,
             "Invalid Request: conversion to `NewRepository` for body failed: error converting supplied value for "
             "name: longer than 100 characters"},
        Case{"import_list", {"import", "list"}, "repo:read", "GET", "/github/imports", std::nullopt, 200,
             R"({"imports":[{"completed":1,"id":2,"state":"odd","total":3,"error":null}]})",
             "{\n  \"imports\": [\n    {\n      \"completed\": 1,\n      \"id\": 2,\n      \"state\": \"odd\",\n"
             "      \"total\": 3\n    }\n  ]\n}\n",
             nullptr},
        Case{"import_start", {"import", "start", "42", "7", "42"}, "repo:write", "POST", "/github/imports",
             R"({"repositories":[42,7,42]})", 202, R"({"id":9,"state":"queued"})",
             "{\n  \"id\": 9,\n  \"state\": \"queued\"\n}\n", nullptr},
        Case{"import_start_org", {"import", "start", "1", "--org", "acme"}, "repo:write", "POST", "/github/imports",
             R"({"org":"acme","repositories":[1]})", 202, R"({"id":9,"state":"queued"})",
             "{\n  \"id\": 9,\n  \"state\": \"queued\"\n}\n", nullptr},
        Case{"issue_labels", {"issue", "labels", "acme/widgets"}, "repo:read", "GET", "/repos/acme/widgets/labels",
             std::nullopt, 200, R"({"labels":[{"name":"bug","color":"f00"}]})",
             "{\n  \"labels\": [\n    {\n      \"color\": \"f00\",\n      \"name\": \"bug\"\n    }\n  ]\n}\n", nullptr},
        Case{"issue_labels_bad_repo", {"issue", "labels", "acme/widgets/x"}, "repo:read", nullptr, nullptr,
             std::nullopt, 0, nullptr, nullptr, "repository must be OWNER/REPO"},
        Case{"issue_create_label_defaults", {"issue", "create-label", "acme/widgets", "--name", "bug"}, "repo:write",
             "POST", "/repos/acme/widgets/labels", R"({"color":"6B7783","description":"","name":"bug"})", 201, "{}",
             "{}\n", nullptr},
        Case{"issue_create_label_as_given",
             {"issue", "create-label", "acme/widgets", "--name", "", "--color", "#red", "--description", "d"},
             "repo:write", "POST", "/repos/acme/widgets/labels", R"({"color":"#red","description":"d","name":""})",
             201, "{}", "{}\n", nullptr},
        Case{"issue_list_default", {"issue", "list", "acme/widgets"}, "repo:read", "GET",
             "/repos/acme/widgets/issues?state=open", std::nullopt, 200, R"({"items":[]})",
             "{\n  \"items\": []\n}\n", nullptr},
        Case{"issue_list_search_and_all", {"issue", "list", "acme/widgets", "--state", "all", "--search", ""},
             "repo:read", "GET", "/repos/acme/widgets/issues?q=&state=all", std::nullopt, 200, R"({"items":[]})",
             "{\n  \"items\": []\n}\n", nullptr},
        Case{"issue_view", {"issue", "view", "acme/widgets", "42"}, "repo:read", "GET",
             "/repos/acme/widgets/issues/42", std::nullopt, 200, kIssueReply, kIssuePrinted, nullptr},
        Case{"issue_view_cursor_and_encoding", {"issue", "view", "a b/w%x", "42", "--comments-before", "7"},
             "repo:read", "GET", "/repos/a%20b/w%25x/issues/42?comments_before=7", std::nullopt, 200, kIssueReply,
             kIssuePrinted, nullptr},
        Case{"issue_view_bad_repo", {"issue", "view", "acme", "1"}, "repo:read", nullptr, nullptr, std::nullopt, 0,
             nullptr, nullptr, "repository must be OWNER/REPO"},
        Case{"issue_create", {"issue", "create", "acme/widgets", "-t", " T "}, "repo:write", "POST",
             "/repos/acme/widgets/issues", R"({"body":"","title":" T "})", 201, kIssueReply, kIssuePrinted, nullptr},
        Case{"issue_create_title_too_long", {"issue", "create", "acme/widgets", "-t", k501, "-b", "x"}, "repo:write",
             nullptr, nullptr, std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `NewIssue` for body failed: error converting supplied value for title: "
             "longer than 500 characters"},
        Case{"issue_create_empty_title", {"issue", "create", "acme/widgets", "-t", ""}, "repo:write", nullptr,
             nullptr, std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `NewIssue` for body failed: error converting supplied value for title: "
             "shorter than 1 characters"},
        Case{"issue_create_answered_200", {"issue", "create", "acme/widgets", "-t", "T"}, "repo:write", "POST",
             "/repos/acme/widgets/issues", R"({"body":"","title":"T"})", 200, kIssueReply, nullptr,
             "Unexpected Response: Response { url: \"http://127.0.0.1:9/api/v1/repos/acme/widgets/issues\", status: "
             "200, headers: {\"content-type\": \"application/json\"} }"},
        Case{"issue_comment", {"issue", "comment", "acme/widgets", "42", "-b", "  "}, "repo:write", "POST",
             "/repos/acme/widgets/issues/42/comments", R"({"body":"  "})", 201, kCommentReply, kCommentPrinted,
             nullptr},
        Case{"issue_comment_without_body", {"issue", "comment", "acme/widgets", "42", "-b", ""}, "repo:write",
             nullptr, nullptr, std::nullopt, 0, nullptr, nullptr,
             "Invalid Request: conversion to `NewComment` for body failed: error converting supplied value for body: "
             "shorter than 1 characters"},
        Case{"issue_close", {"issue", "close", "acme/widgets", "42"}, "repo:write", "POST",
             "/repos/acme/widgets/issues/42/close", std::nullopt, 200, kIssueReply, kIssuePrinted, nullptr},
        Case{"issue_reopen", {"issue", "reopen", "acme/widgets", "42"}, "repo:write", "POST",
             "/repos/acme/widgets/issues/42/reopen", std::nullopt, 200, kIssueReply, kIssuePrinted, nullptr}),
    one_request_name);

// These auth status cases change the token or the host, which the shared case table cannot do.
class AuthStatus : public CommandTest {};

// With a token set, the method is reported as "token". The host is lowercased and loses the
// default port 80 and the trailing slash, and service.base is moved so the request is matched at
// that base.
TEST_F(AuthStatus, TokenMethodAndNormalisedHost) {
  env.set("PELLIX_TOKEN", "secret");
  host = "HTTP://LOCALHOST:80/";
  service.base = "http://localhost/api/v1";
  service.expect("GET", "/repos", 200, R"({"repositories":[]})");
  expect_printed({"auth", "status"},
                 "{\n  \"authenticated\": true,\n  \"host\": \"http://localhost\",\n  \"method\": \"token\"\n}\n");
}

// A 403 reply can still be found as an ApiError of kind error_response with status 403. The error
// holds that one message, with nothing wrapped around it.
TEST_F(AuthStatus, ErrorResponseStaysRecoverable) {
  service.expect("GET", "/repos", 403, R"({"error":"Forbidden","billing_url":"https://b"})");
  auto status = run({"auth", "status"});
  ASSERT_FALSE(status.ok());
  const api::ApiError* error = api::find_api_error(status.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, api::ApiErrorKind::error_response);
  EXPECT_EQ(error->status, 403);
  EXPECT_EQ(status.error().messages().size(), 1u);
}

}  // namespace
}  // namespace plx::testing
