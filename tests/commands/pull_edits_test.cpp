// pr transition and pr edit: the requests in order, the client of each, the
// contexts over failures, and the description read before an edit that only
// attaches images.

#include "api/request/api_error.h"
#include "command_fixture.h"
#include "support/scratch_dir.h"

namespace plx::testing {
namespace {

// Drives pr transition and pr edit through the CommandTest fixture: each test scripts the requests
// the fake service must receive, then checks the printed reply, the refusal text or the failure
// chain. The fixture's expect() and expect_upload() also tag each scripted request with a client
// number, so the order in which the command asks for clients is checked along with what it sends.
// clients.scopes records the scope of every client the command asked for, in order, and tests
// compare it to show how many clients a step took. Image cases write a file into a scratch
// directory and expect its upload before the PATCH that embeds the markdown the upload returned.
const std::string kPng("\x89PNG\r\n\x1a\n", 8);
const char* const kPull =
    R"({"kind":"pull_request","mergeable":true,"number":4,"opened_at":"t","source_ref":"f","state":"open",)"
    R"("target_ref":"main","title":"T","body":null})";
// kPull as the command prints it: keys sorted, two-space indentation and a final newline.
const char* const kPullPrinted =
    "{\n  \"body\": null,\n  \"kind\": \"pull_request\",\n  \"mergeable\": true,\n  \"number\": 4,\n"
    "  \"opened_at\": \"t\",\n  \"source_ref\": \"f\",\n  \"state\": \"open\",\n  \"target_ref\": \"main\",\n"
    "  \"title\": \"T\"\n}\n";
// Written to error output before a single image is uploaded; only
// ImagesWithABodyDoNotReadTheDescription compares output.err with it.
const char* const kNotice1 =
    "Uploading 1 image(s). Anyone with an image URL can view it, including images in private repositories.\n";
const char* const kTransitionPath = "/repos/acme/widgets/pulls/4/transition";
const char* const kPullPath = "/repos/acme/widgets/pulls/4";

// The view of pull request 4 whose description is `body` (a JSON value, or
// nothing for a pull request without the member).
std::string view_with_body(const std::string& body) {
  std::string pull = R"({"kind":"pull_request","mergeable":true,"number":4,"opened_at":"t","source_ref":"f",)"
                     R"("state":"open","target_ref":"main","title":"T")";
  // An empty body appends nothing, which gives the "no description" case; "null" appends
  // ,"body":null and a quoted string appends that string.
  if (!body.empty()) pull += R"(,"body":)" + body;
  // The closing "}}" ends both the pull object and the {"pull":...} wrapper around it.
  return R"({"pull":)" + pull + "}}";
}

class PullEdits : public CommandTest {
 protected:
  std::string image() { return scratch_.write("a.png", kPng); }
  // Scripts one request like service.expect, but also pins the client number that must send it,
  // matching its position in clients.scopes.
  ExpectedRequest& expect(std::string method, std::string target, int status, std::string reply,
                          std::optional<std::string> body, int client) {
    auto& e = service.expect(std::move(method), std::move(target), status, std::move(reply), std::move(body));
    e.client = client;
    return e;
  }
  // The upload names the file in its query and must carry kPng as a raw octet-stream body; the
  // reply's markdown "![a](u)" is what the later PATCH bodies embed.
  void expect_upload(int client) {
    auto& e = expect("POST", "/repos/acme/widgets/images?filename=a.png", 201, R"j({"markdown":"![a](u)","url":"u"})j",
                     kPng, client);
    e.content_type = "application/octet-stream";
  }

  // Holds the attached images; image() writes a.png here and returns its path.
  const test::ScratchDir scratch_{"plx-pull-edit"};
};

TEST_F(PullEdits, TransitionPairsTheTargetRefWithRetargetOnly) {
  // An empty --target-ref is still sent with retarget, while retarget without it, or any other
  // action with it, is refused with `error`.
  const struct {
    std::vector<std::string> options;
    const char* sent;  // nullptr: refused before any request with `error`
    const char* error;
  } cases[] = {
      {{"--action", "ready"}, R"({"action":"ready"})", nullptr},
      {{"--action", "retarget", "--target-ref", ""}, R"({"action":"retarget","target_ref":""})", nullptr},
      {{"--action", "retarget"}, nullptr, "retarget requires --target-ref"},
      {{"--action", "draft", "--target-ref", "main"}, nullptr, "--target-ref is only used with retarget"},
  };
  // Each case clears output so that expect_printed sees only the writes of its own run.
  for (const auto& c : cases) {
    std::vector<std::string> words = {"pr", "transition", "acme/widgets", "4"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    output.out.clear();
    output.out_writes = 0;
    if (c.sent) {
      service.expect("POST", kTransitionPath, 200, R"({"state":"open","draft":false})", std::string(c.sent));
      expect_printed(words, "{\n  \"draft\": false,\n  \"state\": \"open\"\n}\n");
    } else {
      expect_failure(words, c.error);
    }
  }
}

// -B alone turns pr edit into a retarget transition on one repo:write client, and the reply is
// printed with keys sorted at every depth: z, a{y, b} becomes a{b, y}, z.
TEST_F(PullEdits, BaseAloneRetargetsAndPrintsTheTransition) {
  expect("POST", kTransitionPath, 200, R"({"z":1,"a":{"y":2,"b":3}})",
         std::string(R"({"action":"retarget","target_ref":"release"})"), 0);
  expect_printed({"pr", "edit", "acme/widgets", "4", "-B", "release"},
                 "{\n  \"a\": {\n    \"b\": 3,\n    \"y\": 2\n  },\n  \"z\": 1\n}\n");
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:write"});
}

// With -t as well, the retarget goes out on client 0 and the PATCH on a second client 1; it is the
// PATCH reply that gets printed.
TEST_F(PullEdits, BaseWithTitleEditsWithAFreshClient) {
  expect("POST", kTransitionPath, 200, "{}", std::string(R"({"action":"retarget","target_ref":"release"})"), 0);
  expect("PATCH", kPullPath, 200, kPull, std::string(R"({"title":"New"})"), 1);
  expect_printed({"pr", "edit", "acme/widgets", "4", "-B", "release", "-t", "New"}, kPullPrinted);
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:write", "repo:write"}));
}

// Without -B no transition is sent, and an empty -b still goes out as "body":"" next to the title.
TEST_F(PullEdits, EditWithoutBaseUsesTheCommandClient) {
  expect("PATCH", kPullPath, 200, kPull, std::string(R"({"body":"","title":"New"})"), 0);
  expect_printed({"pr", "edit", "acme/widgets", "4", "-t", "New", "-b", ""}, kPullPrinted);
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:write"});
}

TEST_F(PullEdits, BadTitleOrBodyNeverRetargets) {
  expect_failure({"pr", "edit", "acme/widgets", "4", "-B", "main", "-t", std::string(257, 't')},
                 "longer than 256 characters");
  expect_failure({"pr", "edit", "acme/widgets", "4", "-B", "main", "-t", ""}, "shorter than 1 characters");
  expect_failure({"pr", "edit", "acme/widgets", "4", "-B", "main", "-b", std::string(100001, 'b')},
                 "longer than 100000 characters");
  expect_failure({"pr", "edit", "acme", "4", "-B", "main"}, "repository must be OWNER/REPO");
  // Each of the four refused runs still asked for one client, yet no request was scripted: the
  // title limits of 1 to 256, the body limit of 100000 and the repository split are all checked
  // before the retarget.
  EXPECT_EQ(clients.scopes.size(), 4u);
}

TEST_F(PullEdits, FailuresCarryTheContextOfTheirStep) {
  const char* const kError = R"({"error":"Conflict"})";
  const struct {
    const char* name;
    std::vector<std::string> options;
    bool retarget;      // the retarget is expected (and succeeds unless `retarget_status` says otherwise)
    int retarget_status;
    bool edit_client_fails;
    bool edit;          // the edit is expected and answered 409
    const char* context;  // nullptr: the service's error alone
  } cases[] = {
      {"edit after retarget", {"-B", "main", "-t", "T"}, true, 200, false, true,
       "Base branch updated, but title/description editing failed"},
      {"edit alone", {"-t", "T"}, false, 0, false, true, "Could not edit the pull request"},
      {"retarget", {"-B", "main", "-t", "T"}, true, 409, false, false, nullptr},
  };
  // A 409 ApiError must be somewhere in the chain. With a context, the chain holds exactly that
  // context and the service's message, and the context tells whether the retarget before the edit
  // had succeeded.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.retarget) {
      service.expect("POST", kTransitionPath, c.retarget_status, c.retarget_status == 200 ? "{}" : kError,
                     std::string(R"({"action":"retarget","target_ref":"main"})"));
    }
    if (c.edit) service.expect("PATCH", kPullPath, 409, kError, std::string(R"({"title":"T"})"));
    std::vector<std::string> words = {"pr", "edit", "acme/widgets", "4"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    auto status = run(words);
    ASSERT_FALSE(status.ok());
    const api::ApiError* error = api::find_api_error(status.error());
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->status, 409);
    if (c.context) {
      EXPECT_EQ(status.error().messages().size(), 2u);
      EXPECT_EQ(status.error().outermost(), c.context);
    } else {
      EXPECT_EQ(status.error().messages().size(), 1u);
    }
    // A failed step prints nothing, even after a retarget that succeeded.
    EXPECT_EQ(output.out, "");
  }
}

TEST_F(PullEdits, FailedCredentialForTheEditAfterARetarget) {
  service.expect("POST", kTransitionPath, 200, "{}", std::string(R"({"action":"retarget","target_ref":"main"})"));
  // The second client request, the one for the edit, fails, so the failure reports that the base
  // branch was already updated and then gives the credential error under it.
  clients.fail_at = 1;
  expect_failure({"pr", "edit", "acme/widgets", "4", "-B", "main", "-b", "x"},
                 "Base branch updated, but could not authenticate the title/description edit: could not start ssh");
}

TEST_F(PullEdits, ImagesWithoutABodyExtendTheCurrentDescription) {
  const std::string a = image();
  // The sent body is the description as received, then "\n\n", then the markdown: "Old\n" gives
  // "Old\n\n\n![a](u)". expected_body carries the description as read, or "" when it is null or
  // absent.
  const struct {
    const char* name;
    std::vector<std::string> body_options;
    std::string description;  // as the service sends it; empty: no member
    const char* sent;
  } cases[] = {
      {"description", {}, R"("Old\n")", R"j({"body":"Old\n\n\n![a](u)","expected_body":"Old\n"})j"},
      {"empty body counts as none", {"-b", ""}, R"("Old")", R"j({"body":"Old\n\n![a](u)","expected_body":"Old"})j"},
      {"null description", {}, "null", R"j({"body":"![a](u)","expected_body":""})j"},
      {"no description", {}, "", R"j({"body":"![a](u)","expected_body":""})j"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so client numbers start after the clients that earlier cases
    // used.
    const int first = static_cast<int>(clients.scopes.size());
    // The description is read on a repo:read client, and then the upload and the PATCH each take a
    // repo:write client.
    expect("GET", kPullPath, 200, view_with_body(c.description), std::nullopt, first);
    expect_upload(first + 1);
    expect("PATCH", kPullPath, 200, kPull, std::string(c.sent), first + 2);
    std::vector<std::string> words = {"pr", "edit", "acme/widgets", "4", "--attach", a};
    words.insert(words.end(), c.body_options.begin(), c.body_options.end());
    output.out.clear();
    output.out_writes = 0;
    expect_printed(words, kPullPrinted);
    EXPECT_EQ(std::vector<std::string>(clients.scopes.begin() + first, clients.scopes.end()),
              (std::vector<std::string>{"repo:read", "repo:write", "repo:write"}));
  }
}

TEST_F(PullEdits, ImagesWithABodyDoNotReadTheDescription) {
  const std::string a = image();
  // With -b given there is no GET. The body is the given text, a blank line and the markdown,
  // there is no expected_body, and the upload notice is still written.
  expect_upload(0);
  expect("PATCH", kPullPath, 200, kPull, std::string(R"j({"body":"New\n\n![a](u)"})j"), 1);
  expect_printed({"pr", "edit", "acme/widgets", "4", "--attach", a, "-b", "New"}, kPullPrinted);
  EXPECT_EQ(output.err, kNotice1);
}

TEST_F(PullEdits, ImagesAndBaseTakeFourClientsInOrder) {
  const std::string a = image();
  // Client numbers 0 to 3 fix the order: read, upload, retarget, then edit.
  expect("GET", kPullPath, 200, view_with_body(R"("Old")"), std::nullopt, 0);
  expect_upload(1);
  expect("POST", kTransitionPath, 200, "{}", std::string(R"({"action":"retarget","target_ref":"main"})"), 2);
  expect("PATCH", kPullPath, 200, kPull, std::string(R"j({"body":"Old\n\n![a](u)","expected_body":"Old"})j"), 3);
  expect_printed({"pr", "edit", "acme/widgets", "4", "--attach", a, "-B", "main"}, kPullPrinted);
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:read", "repo:write", "repo:write", "repo:write"}));
}

TEST_F(PullEdits, FailedDescriptionReadStopsBeforeTheUploads) {
  // The attached file does not exist, yet the failure is the 404 on the read, so the description
  // is read before any attached file is opened.
  const std::string missing = scratch_.file("missing.png");
  service.expect("GET", kPullPath, 404, R"({"error":"Not Found"})");
  auto status = run({"pr", "edit", "acme/widgets", "4", "--attach", missing});
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.error().outermost(),
            "Could not read the current description. Attachment-only edits require repo:read and repo:write token "
            "scopes; alternatively pass --body with the full description");
  const api::ApiError* error = api::find_api_error(status.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->status, 404);
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:read"});
  // No upload notice was written, since the read failed first.
  EXPECT_EQ(output.err, "");

  // The read splits the repository before it asks for its client; its
  // client's failure comes back unchanged.
  expect_failure({"pr", "edit", "acme", "4", "--attach", missing}, "repository must be OWNER/REPO");
  clients.fail_at = 1;
  expect_failure({"pr", "edit", "acme/widgets", "4", "--attach", missing}, "could not start ssh");
  // One entry from the 404 run and one from the failing run; the OWNER/REPO refusal added none.
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:read", "repo:read"}));
}

}  // namespace
}  // namespace plx::testing
