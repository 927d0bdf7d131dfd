// The fixed order of a run: body options, service URL, configuration,
// attachment step, credential, then the command's handler.

#include "command_fixture.h"
#include "support/scratch_dir.h"

namespace plx::testing {
namespace {

const std::string kPng("\x89PNG\r\n\x1a\n", 8);
const char* const kIssue = R"({"kind":"issue","number":4,"state":"open","title":"T"})";
const char* const kIssuePrinted =
    "{\n  \"body\": null,\n  \"kind\": \"issue\",\n  \"number\": 4,\n  \"state\": \"open\",\n  \"title\": \"T\"\n}\n";
// The notice goes to standard error and carries the number of images to upload.
const char* const kNotice2 =
    "Uploading 2 image(s). Anyone with an image URL can view it, including images in private repositories.\n";

class Dispatch : public CommandTest {
 protected:
  std::string file(const std::string& name, const std::string& content) { return scratch_.write(name, content); }
  // Registers one upload of raw bytes as an octet stream, to be sent by the client with the given
  // index. Its reply hands back the markdown that is spliced into the body.
  void expect_upload(const std::string& name, const std::string& bytes, int client, const std::string& markdown) {
    auto& e = service.expect("POST", "/repos/acme/widgets/images?filename=" + name, 201,
                             R"({"markdown":")" + markdown + R"(","url":"u"})", bytes);
    e.content_type = "application/octet-stream";
    e.client = client;
  }

  const test::ScratchDir scratch_{"plx-dispatch"};
  const std::string dir_ = scratch_.path();
};

// repo list takes no body, so --body-file is refused even though the host is invalid, and no
// client is ever made.
TEST_F(Dispatch, BodyFileIsRefusedBeforeTheHostIsChecked) {
  host = "not a url";
  expect_failure({"--body-file", "notes.md", "repo", "list"},
                 "--body-file is supported for creating issues/PRs, comments, replies, and PR descriptions");
  EXPECT_TRUE(clients.scopes.empty());
}

// An HTTP host other than localhost is refused. A token made only of whitespace counts as empty.
// Neither run reaches a credential.
TEST_F(Dispatch, HostAndConfigurationFailBeforeAnyCredential) {
  host = "http://example.com";
  expect_failure({"issue", "view", "acme/widgets", "1"},
                 "PELLIX_HOST must use HTTPS (HTTP is allowed only for localhost)");
  host = kHost;
  env.set("PELLIX_TOKEN", " \t");
  expect_failure({"issue", "view", "acme/widgets", "1"}, "PELLIX_TOKEN must not be empty");
  EXPECT_TRUE(clients.scopes.empty());
}

// With fail_at at 0, the first client fails to start. The repository "bad" would fail its split,
// but the credential error comes first and ends the run.
TEST_F(Dispatch, CredentialFailureEndsTheRunUnchanged) {
  clients.fail_at = 0;
  expect_failure({"issue", "view", "bad", "1"}, "could not start ssh");
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:read"});
}

// Each upload and the create use a client of their own, with indexes 0, 1 and 2. The space in "b
// b.gif" is sent as "+". The typed body "Intro\n" keeps its newline, then comes two more newlines,
// then the markdowns joined by a blank line.
TEST_F(Dispatch, UploadsComeFirstEachWithItsOwnClient) {
  const std::string a = file("a.png", kPng + "a");
  const std::string b = file("b b.gif", "GIF87a");
  expect_upload("a.png", kPng + "a", 0, "![a](u)");
  expect_upload("b+b.gif", "GIF87a", 1, "![b](u)");
  auto& create = service.expect("POST", "/repos/acme/widgets/issues", 201, kIssue,
                                std::string(R"j({"body":"Intro\n\n\n![a](u)\n\n![b](u)","title":"T"})j"));
  create.client = 2;
  expect_printed({"issue", "create", "acme/widgets", "-t", "T", "-b", "Intro\n", "--attach", a, "--attach", b},
                 kIssuePrinted);
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:write", "repo:write", "repo:write"}));
  EXPECT_EQ(output.err, kNotice2);
}

// Attaching one file twice uploads it twice. With no -b, the body is just the two markdowns joined
// by a blank line.
TEST_F(Dispatch, CommentMadeOfImagesAlone) {
  const std::string a = file("a.png", kPng);
  expect_upload("a.png", kPng, 0, "![1](u)");
  expect_upload("a.png", kPng, 1, "![2](u)");
  service.expect("POST", "/repos/acme/widgets/issues/4/comments", 201, R"({"body":"x","id":1})",
                 std::string(R"j({"body":"![1](u)\n\n![2](u)"})j"));
  expect_printed({"issue", "comment", "acme/widgets", "4", "--attach", a, "--attach", a},
                 "{\n  \"body\": \"x\",\n  \"id\": 1\n}\n");
}

// The empty title fails only after the upload, by which point two clients have been made.
TEST_F(Dispatch, TitleIsCheckedAfterTheUploads) {
  const std::string a = file("a.png", kPng);
  expect_upload("a.png", kPng, 0, "![a](u)");
  expect_failure({"issue", "create", "acme/widgets", "-t", "", "--attach", a},
                 "Invalid Request: conversion to `NewIssue` for body failed: error converting supplied value for "
                 "title: shorter than 1 characters");
  EXPECT_EQ(clients.scopes, (std::vector<std::string>{"repo:write", "repo:write"}));
}

// With --attach, the repository is split first. Neither the missing file nor a credential is
// reached, and no notice is printed.
TEST_F(Dispatch, AttachmentStepSplitsTheRepositoryBeforeAnyCredential) {
  expect_failure({"issue", "comment", "bad", "4", "--attach", dir_ + "/missing.png"}, "repository must be OWNER/REPO");
  EXPECT_TRUE(clients.scopes.empty());
  EXPECT_EQ(output.err, "");
}

TEST_F(Dispatch, WithoutAttachTheCommandSplitsAfterItsCredential) {
  expect_failure({"issue", "comment", "bad", "4", "-b", "x"}, "repository must be OWNER/REPO");
  EXPECT_EQ(clients.scopes, std::vector<std::string>{"repo:write"});
}

}  // namespace
}  // namespace plx::testing
