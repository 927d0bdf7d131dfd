/*
 * Drives the generated send functions against a fake transport and checks how each answer becomes
 * an ApiError kind and how those errors render. A queued status and body decide the outcome. A
 * status in the operation's success set is decoded into a value, and a documented error status is
 * decoded into an error body. Any other status is an unexpected response judged from the head
 * alone, and undecodable bodies are invalid payloads. Further tests cover header redaction,
 * escaping and size limits in error texts, transport failures, and recovering the ApiError beneath
 * added contexts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "api/json/value.h"
#include "api/request/fake_transport.h"
#include "api/request/operations.h"
#include "platform/escape.h"

namespace plx::api {
namespace {

using testing::fake_client;
using testing::kBase;

// Keeps only success or the failure, so sends with different value types fit one std::function
// signature in the case table.
template <class R>
Result<Ok> drop_value(R result) {
  if (!result) return std::move(result).error();
  return Ok{};
}

// Ready-to-send requests of a few operations with different status sets.
Result<Ok> send_label_list(const ApiClient& c) {
  return drop_value(label_list_send(label_list_repo(label_list_owner(label_list_new(c), "o"), "r")));
}
Result<Ok> send_issue_view(const ApiClient& c) {
  return drop_value(issue_view_send(issue_view_number(issue_view_repo(issue_view_owner(issue_view_new(c), "o"), "r"), 1)));
}
Result<Ok> send_issue_create(const ApiClient& c) {
  auto b = issue_create_repo(issue_create_owner(issue_create_new(c), "o"), "r");
  return drop_value(issue_create_send(issue_create_body(std::move(b), new_issue_builder_title(new_issue_builder_default(), "t"))));
}
Result<Ok> send_import_create(const ApiClient& c) {
  auto body = new_import_builder_repositories(new_import_builder_default(), {1, 2});
  return drop_value(github_import_create_send(github_import_create_body(github_import_create_new(c), std::move(body))));
}
Result<Ok> send_pull_diff(const ApiClient& c) {
  return drop_value(pull_diff_send(pull_diff_number(pull_diff_repo(pull_diff_owner(pull_diff_new(c), "o"), "r"), 1)));
}
Result<Ok> send_run_view(const ApiClient& c) {
  return drop_value(run_view_send(run_view_run_id(run_view_repo(run_view_owner(run_view_new(c), "o"), "r"), "9")));
}
Result<Ok> send_run_list(const ApiClient& c) {
  return drop_value(run_list_send(run_list_repo(run_list_owner(run_list_new(c), "o"), "r")));
}
Result<Ok> send_image_upload(const ApiClient& c) {
  auto b = image_upload_repo(image_upload_owner(image_upload_new(c), "o"), "r");
  return drop_value(image_upload_send(image_upload_body(image_upload_filename(std::move(b), "a.png"), "GIF89a")));
}

// A body with the "error" field, which documented error statuses need in order to decode; without
// it the same status gives invalid_response_payload.
constexpr const char* kErrorBody = R"({"error":"nope"})";

// One row pairs a send helper with the status and body the fake transport returns and the
// classification expected.
struct StatusCase {
  const char* name;
  std::function<Result<Ok>(const ApiClient&)> send;
  uint16_t status;
  std::string body;
  std::optional<ApiErrorKind> expected;  // nullopt: success
};

TEST(StatusClassification, FollowsEachOperationsDocumentedStatuses) {
  // A status counts as error_response only when the operation documents it. label_list documents
  // 402 but not 401 or 404, so those become unexpected_response. issue_create documents 201, so a
  // 200 is unexpected too.
  const StatusCase cases[] = {
      {"label_list 200", send_label_list, 200, R"({"labels":[]})", std::nullopt},
      {"label_list 404 undocumented", send_label_list, 404, kErrorBody, ApiErrorKind::unexpected_response},
      {"label_list 401 undocumented", send_label_list, 401, kErrorBody, ApiErrorKind::unexpected_response},
      {"label_list 402", send_label_list, 402, kErrorBody, ApiErrorKind::error_response},
      {"issue_view 404", send_issue_view, 404, kErrorBody, ApiErrorKind::error_response},
      {"issue_view 401", send_issue_view, 401, kErrorBody, ApiErrorKind::error_response},
      {"issue_view 422 undocumented", send_issue_view, 422, kErrorBody, ApiErrorKind::unexpected_response},
      {"issue_view 302", send_issue_view, 302, "", ApiErrorKind::unexpected_response},
      {"issue_view 500", send_issue_view, 500, kErrorBody, ApiErrorKind::unexpected_response},
      {"issue_create 200 (documented: 201)", send_issue_create, 200, "{}", ApiErrorKind::unexpected_response},
      {"issue_create 422", send_issue_create, 422, kErrorBody, ApiErrorKind::error_response},
      {"github_import_create 202", send_import_create, 202, R"({"id":-4,"state":"queued"})", std::nullopt},
      {"github_import_create 200", send_import_create, 200, R"({"id":4,"state":"queued"})", ApiErrorKind::unexpected_response},
      {"github_import_create 201", send_import_create, 201, R"({"id":4,"state":"queued"})", ApiErrorKind::unexpected_response},
      {"github_import_create 404 undocumented", send_import_create, 404, kErrorBody, ApiErrorKind::unexpected_response},
      {"pull_diff 200", send_pull_diff, 200, R"({"files":[]})", std::nullopt},
      {"pull_diff 202", send_pull_diff, 202, R"({"status":"preparing"})", std::nullopt},
      {"pull_diff 503", send_pull_diff, 503, kErrorBody, ApiErrorKind::error_response},
      {"pull_diff 500", send_pull_diff, 500, kErrorBody, ApiErrorKind::unexpected_response},
      {"pull_diff 409 undocumented", send_pull_diff, 409, kErrorBody, ApiErrorKind::unexpected_response},
      {"pull_diff answer that is not an object", send_pull_diff, 200, "[1,2]", ApiErrorKind::invalid_response_payload},
      {"run_view 422 undocumented", send_run_view, 422, kErrorBody, ApiErrorKind::unexpected_response},
      {"run_list 422", send_run_list, 422, kErrorBody, ApiErrorKind::error_response},
      {"image_upload 413", send_image_upload, 413, kErrorBody, ApiErrorKind::error_response},
      {"image_upload 429", send_image_upload, 429, kErrorBody, ApiErrorKind::error_response},
      {"image_upload 503", send_image_upload, 503, kErrorBody, ApiErrorKind::error_response},
      {"image_upload 201", send_image_upload, 201, R"j({"markdown":"![a](u)","url":"u"})j", std::nullopt},
      {"error status, body not JSON", send_issue_view, 404, "<html>", ApiErrorKind::invalid_response_payload},
      {"error status, body without error", send_issue_view, 404, R"({"message":"x"})", ApiErrorKind::invalid_response_payload},
      {"success status, record incomplete", send_image_upload, 201, R"({"url":"u"})", ApiErrorKind::invalid_response_payload},
      {"success status, empty body", send_label_list, 200, "", ApiErrorKind::invalid_response_payload},
  };
  for (const auto& c : cases) {
    // A fresh client per row keeps queued answers and recorded requests from leaking between
    // cases.
    auto [client, transport] = fake_client();
    transport->answer(c.status, c.body);
    auto result = c.send(client);
    // Every row, failing or not, must reach the wire exactly once: classification happens after
    // the answer, never instead of sending.
    EXPECT_EQ(transport->requests.size(), 1u) << c.name;
    if (!c.expected) {
      // error() is only taken on a failed result.
      EXPECT_TRUE(result.ok()) << c.name << ": " << (result.ok() ? "" : result.error().joined());
      continue;
    }
    ASSERT_FALSE(result.ok()) << c.name;
    // find_api_error digs the ApiError out of the Failure; every expected failure here must carry
    // one.
    const ApiError* e = find_api_error(result.error());
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->kind, *c.expected) << c.name << ": " << result.error().joined();
  }
}

// The request carries a read_body predicate so the transport downloads bodies only for statuses
// the operation documents: for pull_diff, 200 and 202 plus 401, 403, 404, 422 and 503.
TEST(StatusClassification, AsksForTheBodyOfDocumentedResponsesOnly) {
  auto [client, transport] = fake_client();
  transport->answer(200, R"({"files":[]})");
  ASSERT_TRUE(send_pull_diff(client).ok());
  ASSERT_EQ(transport->requests.size(), 1u);
  const auto& read_body = transport->requests[0].read_body;
  ASSERT_TRUE(read_body);
  for (uint16_t s : {200, 202, 401, 403, 404, 422, 503}) EXPECT_TRUE(read_body(s)) << s;
  // 201 and 204 are success codes in general but not for this operation, so their bodies are
  // skipped like 500's.
  for (uint16_t s : {201, 204, 302, 402, 409, 410, 500}) EXPECT_FALSE(read_body(s)) << s;
}

TEST(SuccessResponse, KeepsStatusHeadersAndDecodedValue) {
  auto [client, transport] = fake_client();
  transport->answer(202, R"({"b":[1,"x"],"a":null})", {{"Retry-After", "1"}, {"content-type", "application/json"}});
  auto result = pull_diff_send(pull_diff_number(pull_diff_repo(pull_diff_owner(pull_diff_new(client), "o"), "r"), 1));
  ASSERT_TRUE(result.ok()) << result.error().joined();
  EXPECT_EQ(result->status, 202);
  // Header lookup ignores case: the answer stored Retry-After and the query uses lowercase.
  ASSERT_NE(result->header("retry-after"), nullptr);
  EXPECT_EQ(*result->header("retry-after"), "1");
  // The decoded value keeps both keys, including the one holding null.
  EXPECT_EQ(result->value.object().size(), 2u);
  EXPECT_TRUE(result->value.object().at("a").is_null());
}

TEST(ErrorResponse, CarriesStatusHeadersAndTheErrorBody) {
  auto [client, transport] = fake_client();
  transport->answer(402, R"({"error":"Upgrade \"now\"","billing_url":"","code":"quota","errors":{"title":["too long"]}})",
                    {{"content-type", "application/json"}});
  auto result = send_issue_view(client);
  ASSERT_FALSE(result.ok());
  // Two contexts are wrapped around the failure to show that the ApiError is still found beneath
  // them.
  const Failure wrapped = result.error().context("Could not edit the pull request").context("outer");
  const ApiError* e = find_api_error(wrapped);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, ApiErrorKind::error_response);
  EXPECT_EQ(e->status, 402);
  ASSERT_TRUE(e->body.has_value());
  EXPECT_EQ(e->body->error, "Upgrade \"now\"");
  EXPECT_EQ(e->body->billing_url, std::optional<std::string>(""));
  EXPECT_EQ(e->body->errors.at("title"), std::vector<std::string>{"too long"});
  // Two context messages plus the error's own; index 2 is the innermost, the ApiError text.
  EXPECT_EQ(wrapped.messages().size(), 3u);
  // The rendering lists body fields alphabetically and shows present optionals as Some(...), the
  // empty billing_url included. It also escapes the quotes inside the error string.
  EXPECT_EQ(wrapped.messages()[2],
            "Error Response: status: 402 Payment Required; headers: {\"content-type\": \"application/json\"}; value: "
            "Error { billing_url: Some(\"\"), code: Some(\"quota\"), error: \"Upgrade \\\"now\\\"\", errors: "
            "{\"title\": [\"too long\"]} }");

  // Control characters in the service's texts are shown escaped, as in every other message.
  transport->answer(404, R"({"error":"a\u0000b\u001f\u007f\u009b"})", {});
  const auto escaped = send_issue_view(client);
  ASSERT_FALSE(escaped.ok());
  // outermost() is the ApiError's own text here, since no context was added.
  EXPECT_NE(escaped.error().outermost().find(R"(error: "a\0b\u{1f}\u{7f}\u{9b}")"), std::string::npos)
      << escaped.error().outermost();
}

// Invalid payloads show the received bytes in a b"..." literal and carry the JSON reader's message
// both in that text and as a second message, the cause.
TEST(InvalidResponsePayload, ShowsTheBytesAndRepeatsTheReaderErrorAsCause) {
  auto [client, transport] = fake_client();
  transport->answer(200, "");
  auto result = send_label_list(client);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().joined(),
            "Invalid Response Payload (b\"\"): EOF while parsing a value at line 1 column 0: "
            "EOF while parsing a value at line 1 column 0");
  const ApiError* e = find_api_error(result.error());
  ASSERT_NE(e, nullptr);
  // The error keeps the exact bytes, an empty string here.
  EXPECT_EQ(e->bytes, "");

  transport->answer(404, "not\tjson\n");
  result = send_issue_view(client);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().messages().size(), 2u);
  // rfind at position 0 is a prefix test; tab and newline appear escaped in the literal.
  EXPECT_EQ(result.error().outermost().rfind("Invalid Response Payload (b\"not\\tjson\\n\"): ", 0), 0u)
      << result.error().outermost();
}

TEST(InvalidResponsePayload, ShowsAFewKibOfAHugeBodyAndItsWholeLength) {
  struct Case {
    std::string body;
    std::string shown;  // between "Invalid Response Payload (" and "): "
  };
  // Per the expected texts, kShownTextBytes is 4096: a body of exactly that length is shown whole
  // with no suffix, and one more byte adds the total count.
  const std::string limit(platform::kShownTextBytes, 'a');
  // In the third row, 4095 letters plus the two bytes of é plus 100000 escapes make 104097 bytes.
  // The cut at 4096 keeps only the first byte of é, shown as \xc3, and none of the escapes.
  const Case cases[] = {
      {limit, "b\"" + limit + "\""},
      {limit + "b", "b\"" + limit + "\"... [4097 bytes in all]"},
      // Cut by raw bytes, before escaping: 4095 letters and the first byte of "é".
      {std::string(platform::kShownTextBytes - 1, 'a') + "\xC3\xA9" + std::string(100'000, '\x1b'),
       "b\"" + std::string(platform::kShownTextBytes - 1, 'a') + "\\xc3\"... [104097 bytes in all]"},
  };
  for (const Case& c : cases) {
    auto [client, transport] = fake_client();
    transport->answer(404, c.body);
    auto result = send_issue_view(client);
    ASSERT_FALSE(result.ok());
    const std::string& text = result.error().outermost();
    const std::string prefix = "Invalid Response Payload (" + c.shown + "): ";
    EXPECT_EQ(text.substr(0, prefix.size()), prefix) << text.substr(0, 200);
    EXPECT_EQ(find_api_error(result.error())->bytes, c.body);  // the error keeps every byte
  }
}

// Four header names are redacted whatever their case, and so is any value containing the client's
// credential. A name that merely contains "cookie", or a value without the credential, is shown.
TEST(ResponseHeaders, SecretsAreHiddenInErrorTexts) {
  struct Case {
    std::string name;
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"Set-Cookie", "session=s3cr3t; HttpOnly", "<redacted>"},
      {"cookie", "a=b", "<redacted>"},
      {"AUTHORIZATION", "Bearer other", "<redacted>"},
      {"proxy-authorization", "Basic dTpw", "<redacted>"},
      // Any header that echoes the credential in use, whatever its name.
      {"x-debug", std::string("token=") + testing::kCredential + ";", "<redacted>"},
      {"x-set-cookie-hint", "none", "none"},
      {"x-debug", "pxot_fak", "pxot_fak"},
      {"content-type", "application/json", "application/json"},
  };
  for (const Case& c : cases) {
    const std::string expected = "{\"" + c.name + "\": \"" + c.shown + "\"}";
    // An error response, an unexpected response, and one whose body broke off.
    auto [client, transport] = fake_client();
    // Three outcomes are queued and taken in order by the loop below: an error response, an
    // unexpected response, and a body-read failure whose detail carries the headers.
    transport->answer(404, R"({"error":"x"})", {{c.name, c.value}});
    transport->answer(500, "", {{c.name, c.value}});
    auto detail = std::make_shared<platform::HttpBodyFailure>();
    detail->status = 502;
    detail->headers = {{c.name, c.value}};
    transport->fail(Failure(std::vector<std::string>{"error reading a body"}, detail));
    for (int i = 0; i < 3; ++i) {
      auto result = send_issue_view(client);
      ASSERT_FALSE(result.ok());
      const ApiError* e = find_api_error(result.error());
      ASSERT_NE(e, nullptr);
      // debug_headers gets no credential, yet the credential-bearing value shows as redacted, so
      // redaction is applied to the headers the ApiError stores.
      EXPECT_EQ(debug_headers(e->headers), expected) << i;
      EXPECT_NE(result.error().outermost().find(expected), std::string::npos) << result.error().outermost();
    }
  }
}

TEST(ResponseHeaders, NoCredentialHidesOnlyTheKnownNames) {
  const HeaderList headers = {{"x-a", ""}, {"x-b", "v"}, {"Cookie", "c"}};
  // With an empty credential no value is taken to contain it, so only the known names are hidden
  // and the empty x-a value stays.
  EXPECT_EQ(without_secrets(headers, ""), (HeaderList{{"x-a", ""}, {"x-b", "v"}, {"Cookie", "<redacted>"}}));
}

TEST(UnexpectedResponse, ShowsUrlStatusAndHeadersWithoutCause) {
  auto [client, transport] = fake_client();
  transport->answer(500, "boom", {{"content-type", "text/plain"}, {"x-trace", "a\"b"}});
  auto result = send_issue_view(client);
  ASSERT_FALSE(result.ok());
  // An unexpected response has no cause message. Its single text names the full URL, status and
  // headers, never the body, and escapes the quote in x-trace.
  EXPECT_EQ(result.error().joined(),
            "Unexpected Response: Response { url: \"" + std::string(kBase) +
                "/repos/o/r/issues/1\", status: 500, headers: {\"content-type\": \"text/plain\", \"x-trace\": "
                "\"a\\\"b\"} }");
}

TEST(UnexpectedResponse, NeverCopiesRawBytesOfTheServicesHeadersIntoItsText) {
  // A C1 control (U+009B, a terminal's CSI), an invalid byte and an escape.
  auto [client, transport] = fake_client();
  transport->answer(502, "", {{"x-n\xC3\xA4me", "caf\xC3\xA9 \xC2\x9B" "2J\xFF\x1B[31m\t"}});
  auto result = send_issue_view(client);
  ASSERT_FALSE(result.ok());
  // Every byte outside printable ASCII, including valid UTF-8 such as the ä in the name, is
  // written as \xNN, and tab as \t.
  EXPECT_EQ(result.error().joined(),
            "Unexpected Response: Response { url: \"" + std::string(kBase) +
                "/repos/o/r/issues/1\", status: 502, headers: {\"x-n\\xc3\\xa4me\": "
                "\"caf\\xc3\\xa9 \\xc2\\x9b2J\\xff\\x1b[31m\\t\"} }");
}

// However many headers the service sends, and however long, the echo stays
// within its budget: each name and value cut, the headers past the budget
// counted.
TEST(UnexpectedResponse, EchoesAHugeHeaderSetCutAndCounted) {
  const std::size_t limit = platform::kShownTextBytes;
  HeaderList few = {{"x-long", std::string(limit + 1, 'v')}, {std::string(limit, 'n'), "\x01"}};
  // A value one byte past the limit is cut to the limit with the total appended. A name of exactly
  // the limit stays whole, and the \x01 value is escaped.
  EXPECT_EQ(debug_headers(few), "{\"x-long\": \"" + std::string(limit, 'v') + "\"... [4097 bytes in all], \"" +
                                    std::string(limit, 'n') + "\": \"\\x01\"}");

  HeaderList many;
  for (int i = 0; i < 250; ++i) many.push_back({"x-h-" + std::to_string(1000 + i), std::string(1000, 'v')});
  // Each entry is ", " and "\"x-h-1000\": \"" then 1000 letters and "\"": 1015 bytes.
  const std::size_t shown = kShownHeadersBytes / 1015;
  std::string expected = "{";
  for (std::size_t i = 0; i < shown; ++i) {
    if (i) expected += ", ";
    expected += "\"x-h-" + std::to_string(1000 + i) + "\": \"" + std::string(1000, 'v') + "\"";
  }
  // Headers that no longer fit are not shown, only counted: here 250 minus the number that fit.
  expected += ", ... [" + std::to_string(250 - shown) + " more headers]}";
  EXPECT_EQ(debug_headers(many), expected);
  // The budget may be exceeded only by the closing count text, at most 32 bytes here.
  EXPECT_LE(expected.size(), kShownHeadersBytes + 32);

  // A first header that alone is past the budget: only the count.
  HeaderList huge = {{std::string(limit, '\xff'), std::string(limit, '\xff')}, {"x", "y"}};
  // Written as \xff, each byte of the two 4096-byte fields grows fourfold, so not even the first
  // header fits and both are counted.
  EXPECT_EQ(debug_headers(huge), "{... [2 more headers]}");
  // An empty list renders as braces only.
  EXPECT_EQ(debug_headers({}), "{}");
}

// A transport failure without detail is a communication error. One carrying an HttpBodyFailure is
// judged by its status: an invalid body for a documented status, an unexpected response otherwise.
TEST(TransportFailures, BecomeCommunicationOrBodyErrorsWithTheirCauses) {
  {
    auto [client, transport] = fake_client();
    transport->fail(Failure(std::vector<std::string>{"error sending request", "connection refused"}, nullptr));
    auto result = send_issue_view(client);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(find_api_error(result.error())->kind, ApiErrorKind::communication_error);
    // The kind's text repeats the first transport message, and the transport's messages then
    // follow as causes.
    EXPECT_EQ(result.error().joined(),
              "Communication Error: error sending request: error sending request: connection refused");
  }
  auto body_failure = [](uint16_t status) {
    auto detail = std::make_shared<platform::HttpBodyFailure>();
    detail->status = status;
    detail->headers = {{"content-type", "application/json"}};
    return Failure(std::vector<std::string>{"error reading a body", "operation timed out"}, detail);
  };
  {
    auto [client, transport] = fake_client();
    // 200 is issue_view's success status and 404 a documented error, so both need the body that
    // failed to arrive.
    transport->fail(body_failure(200));
    auto result = send_issue_view(client);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(find_api_error(result.error())->kind, ApiErrorKind::invalid_response_body);
    EXPECT_EQ(result.error().joined(),
              "Invalid Response Body Bytes: error reading a body: error reading a body: operation timed out");
  }
  {
    auto [client, transport] = fake_client();
    transport->fail(body_failure(404));
    auto result = send_issue_view(client);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(find_api_error(result.error())->kind, ApiErrorKind::invalid_response_body);
  }
  {
    // An undocumented status is judged by its head; its body is never needed.
    auto [client, transport] = fake_client();
    transport->fail(body_failure(500));
    auto result = send_issue_view(client);
    ASSERT_FALSE(result.ok());
    const ApiError* e = find_api_error(result.error());
    EXPECT_EQ(e->kind, ApiErrorKind::unexpected_response);
    // The status is taken from the failure's detail.
    EXPECT_EQ(e->status, 500);
  }
}

TEST(ApiErrorInFailure, StaysRecoverableUnderContexts) {
  // to_failure wraps an ApiError into a Failure that find_api_error can recover later; each
  // context adds an outer message.
  Failure f = to_failure(ApiError::invalid_request("number was not initialized"));
  f = std::move(f).context("first").context("second");
  EXPECT_EQ(f.joined(), "second: first: Invalid Request: number was not initialized");
  const ApiError* e = find_api_error(f);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, ApiErrorKind::invalid_request);
  EXPECT_EQ(e->text, "number was not initialized");
  // A Failure built from plain text holds no ApiError.
  EXPECT_EQ(find_api_error(Failure("plain")), nullptr);
}

}  // namespace
}  // namespace plx::api
