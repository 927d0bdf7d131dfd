// The error report: exact lines for an error response, the joined chain for
// everything else.

#include <gtest/gtest.h>

#include "api/request/api_error.h"
#include "commands/report.h"
#include "platform/escape.h"

namespace plx::commands {
namespace {

// Checks the text that format_report makes for each kind of Failure. An error response built with
// error_response() gives an "error: STATUS Reason: text" line, then a Membership line when
// billing_url is present, then the field errors as one line of JSON, with a context on its own
// line above. Every other failure gives "error: " followed by its joined chain. The later tests
// show that control characters from the service or the user are escaped, and that long texts are
// cut at platform::kShownTextBytes with their whole length noted.
api::Error error_body(std::string text) {
  api::Error body;
  body.error = std::move(text);
  return body;
}

// Wraps a service body as an error-response Failure with a JSON content type, which is the shape
// format_report lays out line by line.
Failure error_response(uint16_t status, api::Error body) {
  return api::to_failure(api::ApiError::error_response(status, {{"content-type", "application/json"}}, std::move(body)));
}

TEST(Report, ErrorResponseWithoutContextIsOneLine) {
  EXPECT_EQ(format_report(error_response(404, error_body("Issue not found"))),
            "error: 404 Not Found: Issue not found\n");
}

TEST(Report, ReasonPhrases) {
  // Known statuses take their standard reason phrase; 599 has none and shows "<unknown status
  // code>".
  const std::pair<uint16_t, const char*> cases[] = {
      {401, "401 Unauthorized"},      {402, "402 Payment Required"},     {403, "403 Forbidden"},
      {404, "404 Not Found"},         {409, "409 Conflict"},             {410, "410 Gone"},
      {413, "413 Payload Too Large"}, {422, "422 Unprocessable Entity"}, {429, "429 Too Many Requests"},
      {503, "503 Service Unavailable"}, {418, "418 I'm a teapot"},
      {203, "203 Non Authoritative Information"}, {599, "599 <unknown status code>"},
  };
  for (const auto& [status, line] : cases) {
    EXPECT_EQ(format_report(error_response(status, error_body("e"))), std::string("error: ") + line + ": e\n");
  }
}

TEST(Report, ContextLineMembershipAndFieldErrors) {
  api::Error body = error_body("Validation failed");
  body.billing_url = "https://pellix.dev/billing";
  body.code = "never shown";
  body.errors = {{"title", {"is taken", "has a \"quote\""}}};
  // The context line comes first, code never appears in the report, and the field errors come last
  // as compact JSON with JSON string escaping.
  EXPECT_EQ(format_report(error_response(422, body).context("Could not edit the pull request")),
            "Could not edit the pull request\n"
            "error: 422 Unprocessable Entity: Validation failed\n"
            "Membership: https://pellix.dev/billing\n"
            "{\"title\":[\"is taken\",\"has a \\\"quote\\\"\"]}\n");
}

TEST(Report, EmptyBillingUrlStillGivesItsLine) {
  api::Error body = error_body("Upgrade");
  body.billing_url = "";
  // A billing_url that is present but empty still gives "Membership: ", so the line depends on the
  // member being set, not on its text.
  EXPECT_EQ(format_report(error_response(402, body)), "error: 402 Payment Required: Upgrade\nMembership: \n");
}

TEST(Report, SeveralFieldErrorsOnOneLine) {
  api::Error body = error_body("bad");
  // A field with no messages still appears, as an empty array.
  body.errors = {{"a", {"x"}}, {"b", {}}};
  EXPECT_EQ(format_report(error_response(422, body)),
            "error: 422 Unprocessable Entity: bad\n{\"a\":[\"x\"],\"b\":[]}\n");
}

TEST(Report, ServiceTextsCannotDriveTheTerminal) {
  api::Error body = error_body("\x1b]0;title\x07\x1b[2Jgone\tstill\nnext\xc2\x9b" "31m caf\xc3\xa9");
  body.billing_url = "\x1b[31mhttps://pellix.dev/billing\x7f";
  EXPECT_EQ(format_report(error_response(404, body)),
            "error: 404 Not Found: \\u{1b}]0;title\\u{7}\\u{1b}[2Jgone\tstill\\nnext\\u{9b}31m caf\xc3\xa9\n"
            "Membership: \\u{1b}[31mhttps://pellix.dev/billing\\u{7f}\n");
}

TEST(Report, FieldErrorsStayOneLineOfValidJsonWithoutRawControls) {
  api::Error body = error_body("bad");
  body.errors = {{"ti\x7ftle", {"a\xc2\x9b" "2J\x1b[0m\n", "caf\xc3\xa9\t"}}};
  EXPECT_EQ(format_report(error_response(422, body)),
            "error: 422 Unprocessable Entity: bad\n"
            "{\"ti\\u007ftle\":[\"a\\u009b2J\\u001b[0m\\n\",\"caf\xc3\xa9\\t\"]}\n");
}

TEST(Report, HugeServiceTextsAreCutWithTheirWholeLength) {
  const std::size_t limit = platform::kShownTextBytes;
  const std::string marker = "... [" + std::to_string(limit + 1) + " bytes in all]";
  // A text of exactly the limit is shown whole; one byte more is cut.
  api::Error body = error_body(std::string(limit, 'e'));
  body.billing_url = std::string(limit, 'u');
  body.errors = {{"t", {std::string(limit - 10, 'm')}}};  // {"t":["m..."]} is the limit exactly
  EXPECT_EQ(format_report(error_response(422, body)),
            "error: 422 Unprocessable Entity: " + std::string(limit, 'e') + "\nMembership: " + std::string(limit, 'u') +
                "\n{\"t\":[\"" + std::string(limit - 10, 'm') + "\"]}\n");
  // Each text is now one byte over the limit. The first limit bytes are kept and the marker
  // reports limit + 1 bytes in all, so the added control byte is cut before it is ever escaped.
  body.error += "\x1b";
  *body.billing_url += "u";
  body.errors = {{"t", {std::string(limit - 9, 'm')}}};
  EXPECT_EQ(format_report(error_response(422, body).context("Could not create the issue")),
            "Could not create the issue\n"
            "error: 422 Unprocessable Entity: " + std::string(limit, 'e') + marker + "\n"
            "Membership: " + std::string(limit, 'u') + marker + "\n"
            "{\"t\":[\"" + std::string(limit - 9, 'm') + "\"]" + marker + "\n");
  // The cut is made on the text as received, before its controls are escaped.
  body = error_body(std::string(100 * 1024, '\x1b'));
  std::string shown;
  for (std::size_t i = 0; i < limit; ++i) shown += "\\u{1b}";
  // Of 102400 control bytes, limit are kept and each one expands to six characters, so the shown
  // text is far longer than the limit while the marker still counts the bytes received.
  EXPECT_EQ(format_report(error_response(404, body)), "error: 404 Not Found: " + shown + "... [102400 bytes in all]\n");
}

// A cut falls before the character it would split: the service sent valid
// UTF-8, and the report shows only whole characters of it.
TEST(Report, CutsKeepWholeCharacters) {
  const std::size_t limit = platform::kShownTextBytes;
  api::Error body = error_body(std::string(limit - 1, 'e') + "\xe2\x82\xac");
  body.errors = {{"t", {std::string(limit - 8, 'm') + "\xc3\xa9"}}};  // the limit falls inside the é
  // The error text would need limit + 2 bytes to end with the three-byte character, so that
  // character is dropped whole and (limit - 1) + 3 = 4098 shows that the limit is 4096. In the
  // JSON line the seven bytes of {"t":[" plus limit - 8 m's leave one byte, while é needs two,
  // giving 4100 bytes in all.
  EXPECT_EQ(format_report(error_response(422, body)),
            "error: 422 Unprocessable Entity: " + std::string(limit - 1, 'e') + "... [4098 bytes in all]\n" +
                "{\"t\":[\"" + std::string(limit - 8, 'm') + "... [4100 bytes in all]\n");
}

TEST(Report, EveryOtherMessageIsShownWithoutRawControls) {
  struct Case {
    Failure failure;
    std::string report;
  };
  // Escaping also covers failures that are not error responses: a reader message quoting a service
  // value, a path the user typed, and a context over an error response.
  const Case cases[] = {
      // A service value inside a reader message.
      {api::to_failure(api::ApiError::invalid_response_payload(
           "{}", "unknown variant `\x1b]0;pwned\x07\xc2\x9b" "31m`, expected `open` or `closed` at line 1 column 9")),
       "error: Invalid Response Payload (b\"{}\"): unknown variant `\\u{1b}]0;pwned\\u{7}\\u{9b}31m`, expected `open` "
       "or `closed` at line 1 column 9: unknown variant `\\u{1b}]0;pwned\\u{7}\\u{9b}31m`, expected `open` or `closed` "
       "at line 1 column 9\n"},
      // A path the user typed, and the system's reason under it.
      {Failure("No such file or directory").context("read in\x1b[2J\x7fput.json"),
       "error: read in\\u{1b}[2J\\u{7f}put.json: No such file or directory\n"},
      {Failure("sh\xc2\x85ot.png\tis not a regular file"), "error: sh\\u{85}ot.png\tis not a regular file\n"},
      // A context over an error response shows its context line escaped too.
      {error_response(404, error_body("gone")).context("Could not \x1b[1medit"),
       "Could not \\u{1b}[1medit\nerror: 404 Not Found: gone\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_report(c.failure), c.report);
}

TEST(Report, OtherKindsPrintTheirChain) {
  // These kinds report their chain as is: the communication error begins with "Communication
  // Error: " and the unexpected response with a debug-style Response text.
  EXPECT_EQ(format_report(api::to_failure(api::ApiError::invalid_request("owner was not initialized"))),
            "error: Invalid Request: owner was not initialized\n");
  const Failure communication =
      api::to_failure(api::ApiError::communication_error({"error sending request", "connection refused"}));
  EXPECT_EQ(format_report(communication), "error: " + communication.joined() + "\n");
  EXPECT_EQ(communication.outermost().rfind("Communication Error: ", 0), 0u);
  const Failure unexpected = api::to_failure(api::ApiError::unexpected_response("http://h/api/v1/x", 404, {}));
  EXPECT_EQ(format_report(unexpected).rfind("error: Unexpected Response: Response { url: \"http://h/api/v1/x\", status: 404", 0),
            0u);
}

TEST(Report, PlainFailures) {
  // In a plain Failure the context is joined to its message with ": " on the single error line.
  EXPECT_EQ(format_report(Failure("repository must be OWNER/REPO")), "error: repository must be OWNER/REPO\n");
  EXPECT_EQ(format_report(Failure("SSH output exceeded the limit").context("could not complete SSH authentication")),
            "error: could not complete SSH authentication: SSH output exceeded the limit\n");
}

}  // namespace
}  // namespace plx::commands
