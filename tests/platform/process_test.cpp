#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <vector>

#include "support/environment.h"

namespace plx::platform {
namespace {

using namespace std::chrono_literals;

// Runs `script` with /bin/sh and collects it under generous limits.
Result<ChildOutput, CollectFailure> run_sh(const std::string& script, std::vector<std::string> extra = {},
                                           size_t cap = 1 << 20, std::chrono::milliseconds limit = 20s) {
  std::vector<std::string> args = {"-c", script, "sh"};
  args.insert(args.end(), extra.begin(), extra.end());
  auto child = ChildProcess::spawn("sh", args);
  if (!child) {
    ADD_FAILURE() << child.error().joined();
    return CollectFailure{CollectFailure::Kind::io_error, "spawn"};
  }
  return child->collect(cap, limit);
}

// True once `pid` no longer exists at all (a zombie would still be found).
bool gone(long pid) { return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

TEST(ChildProcess, PassesArgumentsVerbatimWithoutAShell) {
  auto result = run_sh("printf '[%s]' \"$@\"", {"a b", "$HOME", "; echo hi", "*", "", "'\"\\"});
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out, "[a b][$HOME][; echo hi][*][]['\"\\]");
  EXPECT_EQ(result->err, "");
  EXPECT_EQ(result->exit_code, 0);
}

TEST(ChildProcess, StandardInputIsTheNullDevice) {
  // `cat` would hang on an inherited terminal or pipe; from the null device it ends at once.
  auto result = run_sh("cat; readlink /proc/self/fd/0");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out, "/dev/null\n");
}

TEST(ChildProcess, SeparatesTheStreamsAndReportsTheExitCode) {
  auto result = run_sh("echo out; echo err >&2; exit 7");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out, "out\n");
  EXPECT_EQ(result->err, "err\n");
  EXPECT_EQ(result->exit_code, 7);
}

TEST(ChildProcess, AChildEndedByASignalHasNoExitCode) {
  auto result = run_sh("kill -TERM $$");
  ASSERT_TRUE(result.ok());
  EXPECT_FALSE(result->exit_code.has_value());
}

TEST(ChildProcess, ReadsBothPipesSideBySide) {
  // Each stream is far larger than a pipe buffer: reading one to its end before
  // the other would leave the child blocked on the second forever.
  const std::string script =
      "i=0; while [ $i -lt 2000 ]; do "
      "echo 0123456789012345678901234567890123456789012345678901234567890123; "
      "echo abcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcdefghijabcd >&2; "
      "i=$((i+1)); done";
  auto result = run_sh(script);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out.size(), 2000u * 65);
  EXPECT_EQ(result->err.size(), 2000u * 65);
  EXPECT_EQ(result->exit_code, 0);
}

TEST(ChildProcess, TheByteCapHoldsOnEachPipe) {
  struct Case {
    const char* script;
    bool within;
  };
  const Case cases[] = {
      {"head -c 4096 /dev/zero", true},
      {"head -c 4096 /dev/zero >&2", true},
      {"head -c 4097 /dev/zero", false},
      {"head -c 4097 /dev/zero >&2; echo pxot_fine", false},
      {"head -c 100000 /dev/zero >&2", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    auto result = run_sh(c.script, {}, 4096);
    if (c.within) {
      ASSERT_TRUE(result.ok()) << result.error().reason;
      EXPECT_EQ(result->out.size() + result->err.size(), 4096u);
    } else {
      ASSERT_FALSE(result.ok());
      EXPECT_EQ(result.error().kind, CollectFailure::Kind::output_limit);
    }
  }
}

TEST(ChildProcess, AMissingProgramCannotBeStarted) {
  auto child = ChildProcess::spawn("plx-no-such-program-anywhere", {});
  ASSERT_FALSE(child.ok());
  EXPECT_EQ(child.error().joined(), "program not found");
}

TEST(ChildProcess, TimeOutKillsAndReapsTheChild) {
  auto child = ChildProcess::spawn("sleep", {"30"});
  ASSERT_TRUE(child.ok());
  const long pid = child->id();
  auto result = child->collect(4096, 200ms);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, CollectFailure::Kind::timed_out);
  EXPECT_TRUE(gone(pid));
}

TEST(ChildProcess, ReleasingARunningChildKillsAndReapsIt) {
  long pid = 0;
  {
    auto child = ChildProcess::spawn("sleep", {"30"});
    ASSERT_TRUE(child.ok());
    pid = child->id();
  }
  EXPECT_TRUE(gone(pid));

  // The same after a failed collection: the child outlives the failure only
  // until it is released.
  {
    auto child = ChildProcess::spawn("sh", {"-c", "head -c 5000 /dev/zero; exec sleep 30"});
    ASSERT_TRUE(child.ok());
    pid = child->id();
    auto result = child->collect(4096, 20s);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, CollectFailure::Kind::output_limit);
  }
  EXPECT_TRUE(gone(pid));
}

TEST(ChildProcess, ExtraEnvironmentAndDiscardedStandardError) {
  test::EnvironmentGuard env;
  env.set("PLX_TEST_KEPT", "kept");
  env.set("PLX_TEST_REPLACED", "old");
  SpawnOptions options;
  options.extra_environment = {{"PLX_TEST_REPLACED", "new"}, {"PLX_TEST_ADDED", "a=b"}};
  options.discard_stderr = true;
  auto child = ChildProcess::spawn(
      "sh", {"-c", "echo \"$PLX_TEST_KEPT $PLX_TEST_REPLACED $PLX_TEST_ADDED\"; env | grep -c '^PLX_TEST_REPLACED='; "
                   "head -c 100000 /dev/zero >&2; readlink /proc/self/fd/2"},
      options);
  ASSERT_TRUE(child.ok()) << child.error().joined();
  // Standard error is not a pipe of ours: far more than the cap goes nowhere.
  auto result = child->collect(4096, 20s);
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result->out, "kept new a=b\n1\n/dev/null\n");
  EXPECT_EQ(result->err, "");
  EXPECT_EQ(result->exit_code, 0);
}

}  // namespace
}  // namespace plx::platform
