/*
 * Tests the exchange of an ssh login for a one-time API credential, and the choice between that
 * exchange and a configured token. Each test puts a symlinked ssh first on PATH and steers it
 * through environment variables naming a reply file, an exit status, a noise size and an argument
 * log. reply() clears the log, so logged_args() shows only the runs made since then.
 * fetch_one_time_credential runs ssh with a fixed argument list, caps its output, checks the exit
 * status and then checks for one credential line. client_for_scope runs that exchange only when no
 * token is set.
 */
#include "service/credentials.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/environment.h"
#include "support/scratch_dir.h"

namespace plx::service {
namespace {

namespace fs = std::filesystem;

// These are fixed texts: the first for a non-zero ssh exit, the second for output that is not
// exactly one well-formed credential line.
constexpr const char* kRejected =
    "SSH authentication failed; verify that this key is registered with Pellix or set PELLIX_TOKEN";
constexpr const char* kInvalid = "SSH authentication returned an invalid one-time credential";

// Puts one of the fake ssh programs first on the search path, in a scratch
// directory that also holds its prepared answer and its log of arguments.
class FakeSshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(dir_ / "bin");
    const char* path = ::getenv("PATH");
    // The scratch bin directory goes in front of the caller's PATH, or in front of a fallback when
    // PATH is unset, so the linked ssh is found first.
    env_.set("PATH", (dir_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
    env_.set("FAKE_SSH_LOG", log_path());
    env_.set("FAKE_SSH_REPLY", (dir_ / "reply").string());
    config_.api_base = "https://pellix.test/api/v1";
    config_.ssh_target = "git@pellix.test";
  }

  void use(const std::string& behaviour) {
    // create_symlink fails if the link already exists, so the old link must be removed first when
    // a test switches behaviour; removing a missing link is not an error.
    fs::remove(dir_ / "bin" / "ssh");
    fs::create_symlink(fs::path(PLX_SOURCE_DIR) / "tests/service/fake_ssh" / behaviour, dir_ / "bin" / "ssh");
  }
  void reply(const std::string& bytes, int status = 0) {
    use("answer");
    // The file is opened binary and truncating, so each reply replaces the last one byte for byte.
    std::ofstream(dir_ / "reply", std::ios::binary | std::ios::trunc) << bytes;
    env_.set("FAKE_SSH_EXIT", std::to_string(status));
    // With the log cleared, logged_args() reports only runs made after this reply, or nullopt if
    // ssh was not started.
    fs::remove(log_path());
  }
  std::string log_path() const { return (dir_ / "ssh-args").string(); }
  // The arguments of each ssh run so far, one per line.
  std::optional<std::vector<std::string>> logged_args() const {
    std::ifstream in(log_path());
    // A missing log means ssh never ran, which is different from an empty argument list.
    if (!in) return std::nullopt;
    std::vector<std::string> args;
    for (std::string line; std::getline(in, line);) args.push_back(line);
    return args;
  }

  static std::string outcome(const Result<std::string>& result) {
    // Folds either outcome into one string, so each case compares a single value.
    return result.ok() ? "credential " + *result : result.error().joined();
  }

  const test::ScratchDir scratch_{"plx-ssh"};
  const fs::path dir_ = scratch_.path();
  test::EnvironmentGuard env_{{"FAKE_SSH_EXIT", "FAKE_SSH_NOISE"}};
  Config config_;
};

TEST_F(FakeSshTest, RunsSshWithTheFixedArgumentList) {
  reply("pxot_a\n");
  ASSERT_TRUE(fetch_one_time_credential(config_, kRepoWrite).ok());
  // The order is fixed: -T, batch mode and a 10-second connect timeout, then the target, the
  // remote command and the scope.
  EXPECT_EQ(logged_args(), (std::vector<std::string>{"-T", "-o", "BatchMode=yes", "-o", "ConnectTimeout=10",
                                                     "git@pellix.test", "pellix-api-auth", "repo:write"}));

  // Any port that is set, 0 included, adds -p and its number before the target; the default Config
  // adds neither.
  for (uint16_t port : {2222, 0}) {
    reply("pxot_a\n");
    config_.ssh_port = port;
    ASSERT_TRUE(fetch_one_time_credential(config_, kRepoRead).ok());
    EXPECT_EQ(logged_args(),
              (std::vector<std::string>{"-T", "-o", "BatchMode=yes", "-o", "ConnectTimeout=10", "-p",
                                        std::to_string(port), "git@pellix.test", "pellix-api-auth", "repo:read"}));
  }
}

TEST_F(FakeSshTest, AcceptsExactlyOneWellFormedCredentialLine) {
  // "pxot_" plus 123 characters, 128 in all, is the longest credential accepted; one character
  // more is invalid.
  const std::string longest = "pxot_" + std::string(123, 'x');
  struct Case {
    std::string output;
    std::string outcome;
  };
  // One line is accepted, ending in LF, CRLF or nothing. A lone CR, a blank line, a second line or
  // spaces make it invalid. After the case-sensitive prefix only letters, digits, underscores and
  // hyphens are allowed, and the prefix alone passes. UTF-8 is checked before the shape, with
  // indexes counted over the whole output. Output of 4096 bytes is judged on its content; 4097
  // bytes stop the exchange.
  const Case cases[] = {
      {"pxot_Ab0_-z\n", "credential pxot_Ab0_-z"},
      {"pxot_Ab0_-z\r\n", "credential pxot_Ab0_-z"},
      {"pxot_Ab0_-z", "credential pxot_Ab0_-z"},
      {"pxot_", "credential pxot_"},
      {longest + "\n", "credential " + longest},
      {longest + "y\n", kInvalid},
      {"pxot\n", kInvalid},
      {"", kInvalid},
      {"\n", kInvalid},
      {"pxot_a\n\n", kInvalid},
      {"\npxot_a\n", kInvalid},
      {"pxot_a\r", kInvalid},
      {" pxot_a \n", kInvalid},
      {"pxot_a\npxot_b\n", kInvalid},
      {"pxot_a.b\n", kInvalid},
      {"pxot_a+b\n", kInvalid},
      {"pxot_caf\xC3\xA9\n", kInvalid},
      {"PXOT_abc\n", kInvalid},
      {"ghpx_abc\n", kInvalid},
      {"pxot_\xE9\n", "SSH authentication returned non-UTF-8 output: invalid utf-8 sequence of 1 bytes from index 5"},
      {"pxot_a\xF0\x9F", "SSH authentication returned non-UTF-8 output: incomplete utf-8 byte sequence from index 6"},
      {std::string(4096, 'x'), kInvalid},
      {std::string(4097, 'x'), "could not complete SSH authentication: SSH output exceeded the limit"},
  };
  for (const auto& c : cases) {
    // Only the first 40 bytes are traced, so the 4097-byte case stays readable.
    SCOPED_TRACE(::testing::PrintToString(c.output.substr(0, 40)));
    reply(c.output);
    EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead)), c.outcome);
  }
}

TEST_F(FakeSshTest, ANonZeroExitFailsWhateverWasPrinted) {
  // A non-zero status gives the fixed rejection even though the reply holds a valid credential.
  reply("pxot_good\n", 1);
  EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead)), kRejected);

  // The endpoint's own diagnostic never reaches the message.
  use("rejected");
  EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead)), kRejected);
}

TEST_F(FakeSshTest, TheErrorStreamIsCappedToo) {
  use("noisy");
  // The error stream has the same 4096-byte limit: at that size the credential still comes
  // through, and one byte more fails the whole exchange.
  env_.set("FAKE_SSH_NOISE", "4096");
  EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead)), "credential pxot_0123456789abcdef");
  env_.set("FAKE_SSH_NOISE", "4097");
  EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead)),
            "could not complete SSH authentication: SSH output exceeded the limit");
}

TEST_F(FakeSshTest, RefusesAnUnknownScopeBeforeStartingSsh) {
  reply("pxot_a\n");
  // Scopes must match exactly, so a trailing space or upper case is refused. The check runs before
  // ssh starts, which the absent log confirms.
  for (const char* scope : {"repo:admin", "", "repo:read ", "REPO:READ"}) {
    SCOPED_TRACE(scope);
    EXPECT_EQ(outcome(fetch_one_time_credential(config_, scope)), "unsupported SSH API scope");
  }
  EXPECT_EQ(logged_args(), std::nullopt);
}

TEST_F(FakeSshTest, NoSshOnTheSearchPath) {
  // The bin directory is still empty because no use() or reply() has linked ssh yet.
  env_.set("PATH", (dir_ / "bin").string());  // holds no ssh
  EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead)), "could not start ssh: program not found");
}

TEST_F(FakeSshTest, AnExchangeThatOutlastsTheLimitTimesOut) {
  // A spent limit: the exchange is over before the child can answer. The
  // waiting itself is the process layer's to test.
  use("hang");
  // A zero limit is already spent, so the timeout result does not depend on how long the child
  // takes.
  EXPECT_EQ(outcome(fetch_one_time_credential(config_, kRepoRead, std::chrono::milliseconds(0))),
            "SSH authentication timed out");
}

TEST_F(FakeSshTest, ATokenNeedsNoSshAndNoValidScope) {
  reply("pxot_a\n");
  // Any token, even one with inner and outer spaces, skips both the exchange and the scope check,
  // so the empty target is never used.
  config_.token = "  tok en  ";
  config_.ssh_target = "";
  auto client = client_for_scope(config_, "anything at all");
  ASSERT_TRUE(client.ok()) << client.error().joined();
  EXPECT_EQ(client->base_url, "https://pellix.test/api/v1");
  EXPECT_EQ(logged_args(), std::nullopt);
}

TEST_F(FakeSshTest, TheOneTimeCredentialBuildsTheClient) {
  reply("pxot_fresh\n");
  // The member function and the free client_for_scope both run the exchange when no token is set.
  SystemClientSource source;
  auto client = source.client_for_scope(config_, kRepoWrite);
  ASSERT_TRUE(client.ok()) << client.error().joined();
  EXPECT_EQ(client->base_url, "https://pellix.test/api/v1");

  // The request id is checked when the client is built, after the exchange.
  reply("pxot_fresh\n");
  config_.request_id = "not allowed/here";
  auto refused = client_for_scope(config_, kRepoWrite);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().joined(),
            "request ID must be 1\xE2\x80\x93" "128 letters, digits, underscores, dots, colons, or hyphens");
  // The log exists, which shows that ssh ran even though the call failed on the request id.
  EXPECT_TRUE(logged_args().has_value());
}

}  // namespace
}  // namespace plx::service
