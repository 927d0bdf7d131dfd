// Uploading the images of --attach and extending the text.

#include <gtest/gtest.h>

#include "api/request/api_error.h"
#include "service/attachments.h"
#include "service/config.h"
#include "support/fake_service.h"
#include "support/scratch_dir.h"

namespace plx::testing {
namespace {

// These are the bytes the type check accepts as PNG; each upload must send exactly these bytes.
const std::string kPng("\x89PNG\r\n\x1a\n", 8);
// The count comes before this text, as in "Uploading 10" followed by the notice.
const std::string kNotice = " image(s). Anyone with an image URL can view it, including images in private repositories.\n";

class UploadAttachments : public ::testing::Test {
 protected:
  void SetUp() override { config_.api_base = kApiBase; }
  void TearDown() override {
    // Each problem the fake service recorded fails the test at tear-down, after the test body's
    // own checks.
    for (const std::string& problem : service_.problems()) ADD_FAILURE() << problem;
  }
  std::string file(const std::string& name, const std::string& content) { return scratch_.write(name, content); }
  ExpectedRequest& expect_upload(const std::string& name, const std::string& bytes, int status, const std::string& reply) {
    // Each upload is expected as a POST of the raw file bytes with an octet-stream type and the
    // file name in the query. The caller can narrow the returned expectation further, as with
    // client below.
    auto& e = service_.expect("POST", "/repos/o/r/images?filename=" + name, status, reply, bytes);
    e.content_type = "application/octet-stream";
    return e;
  }
  Result<std::string> upload(std::string text, std::string repository, std::vector<std::string> paths) {
    return service::upload_attachments(std::move(text), config_, repository, paths, clients_,
                                       [&](std::string_view notice) { notices_ += notice; });
  }

  const test::ScratchDir scratch_{"plx-upload"};
  const std::string dir_ = scratch_.path();
  service::Config config_;
  FakeService service_;
  FakeClients clients_{service_};
  std::string notices_;
};

TEST_F(UploadAttachments, NoPathsLeaveTheTextAndCheckNothing) {
  auto text = upload("body", "not a repository", {});
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "body");
  EXPECT_EQ(notices_, "");
  // With no paths, neither the repository nor any client is touched, so even a malformed
  // repository goes unreported.
  EXPECT_TRUE(clients_.scopes.empty());
}

TEST_F(UploadAttachments, ChecksInOrderBeforeAnythingIsSaid) {
  const std::string good = file("good.png", kPng);
  const std::string text = file("notes.txt", "plain");
  const std::vector<std::string> eleven(11, dir_ + "/missing.png");
  const struct {
    std::string repository;
    std::vector<std::string> paths;
    std::string message;
  } cases[] = {
      {"bad", eleven, "repository must be OWNER/REPO"},
      {"o/r", eleven, "attach at most 10 images per command"},
      {"o/r", {good, dir_ + "/missing.png", text}, "could not open " + dir_ + "/missing.png: No such file or directory"},
      {"o/r", {good, text, dir_ + "/missing.png"}, text + ": use a PNG, JPEG, GIF, or WebP image"},
      {"o/r", {dir_}, dir_ + " is not a regular file"},
  };
  for (const auto& c : cases) {
    auto result = upload("t", c.repository, c.paths);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().joined(), c.message);
  }
  EXPECT_EQ(notices_, "");
  EXPECT_TRUE(clients_.scopes.empty());
}

TEST_F(UploadAttachments, TenImagesAreAllowed) {
  const std::string a = file("a.gif", "GIF89a");
  std::string expected;
  for (int i = 0; i < 10; ++i) {
    // Ten expectations, one for each upload of the same file, and each upload asks for a
    // repo:write client.
    expect_upload("a.gif", "GIF89a", 201, R"({"markdown":"m)" + std::to_string(i) + R"(","url":"u"})").client = i;
    // Markdown pieces are joined by a blank line, with none before the first when the text is
    // empty: "m0\n\nm1" and so on up to m9.
    expected += (i ? "\n\nm" : "m") + std::to_string(i);
  }
  auto text = upload("", "o/r", std::vector<std::string>(10, a));
  ASSERT_TRUE(text.ok()) << text.error().joined();
  EXPECT_EQ(*text, expected);
  EXPECT_EQ(notices_, "Uploading 10" + kNotice);
  EXPECT_EQ(clients_.scopes, std::vector<std::string>(10, "repo:write"));
}

TEST_F(UploadAttachments, OneImageAfterText) {
  const std::string a = file("a.png", kPng);
  // Extra reply fields are ignored, and the markdown is inserted exactly as returned, trailing
  // space and newline included.
  expect_upload("a.png", kPng, 201, R"({"markdown":"![a](x) \n","url":"u","extra":1})");
  auto text = upload("Intro", "o/r", {a});
  ASSERT_TRUE(text.ok()) << text.error().joined();
  // Non-empty text gets a blank line before the first image.
  EXPECT_EQ(*text, "Intro\n\n![a](x) \n");
  EXPECT_EQ(notices_, "Uploading 1" + kNotice);
}

TEST_F(UploadAttachments, FailedUploadEndsWithItsErrorUnchanged) {
  const std::string a = file("a.png", kPng);
  expect_upload("a.png", kPng, 201, R"({"markdown":"m","url":"u"})");
  // The second of three uploads fails, so only two clients are requested and the third image is
  // never sent.
  expect_upload("a.png", kPng, 413, R"({"error":"Image too large"})");
  auto text = upload("", "o/r", {a, a, a});
  ASSERT_FALSE(text.ok());
  const api::ApiError* error = api::find_api_error(text.error());
  ASSERT_NE(error, nullptr);
  EXPECT_EQ(error->kind, api::ApiErrorKind::error_response);
  EXPECT_EQ(error->status, 413);
  // The API error is returned as it came, with no context message added.
  EXPECT_EQ(text.error().messages().size(), 1u);
  EXPECT_EQ(clients_.scopes.size(), 2u);
}

TEST_F(UploadAttachments, FailedCredentialEndsWithItsErrorUnchanged) {
  const std::string a = file("a.png", kPng);
  clients_.fail_at = 0;
  clients_.failure_message = "SSH authentication timed out";
  auto text = upload("", "o/r", {a});
  ASSERT_FALSE(text.ok());
  EXPECT_EQ(text.error().joined(), "SSH authentication timed out");
  // The notice was already given before the credential failure ended the call.
  EXPECT_EQ(notices_, "Uploading 1" + kNotice);
}

}  // namespace
}  // namespace plx::testing
