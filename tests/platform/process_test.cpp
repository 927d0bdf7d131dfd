#include "platform/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/environment.h"
#include "support/processes.h"
#include "support/scratch_dir.h"

namespace plx::platform {
namespace {

using namespace std::chrono_literals;
using test::ended;
using test::first_line;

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

TEST(ChildProcess, GetsNoDescriptorButItsStandardStreams) {
  // Descriptors this process holds open across exec, as a socket of a library
  // or a pipe of another child would be.
  int held[2];
  ASSERT_EQ(::pipe(held), 0);
  int sockets[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
  const int high = ::fcntl(held[0], F_DUPFD, 200);
  ASSERT_GE(high, 200);
  const SpawnOptions plain;
  SpawnOptions every;
  every.discard_stderr = true;
  every.own_process_group = true;
  for (const SpawnOptions& options : {plain, every}) {
    auto child = ChildProcess::spawn("ls", {"/proc/self/fd"}, options);
    ASSERT_TRUE(child.ok()) << child.error().joined();
    auto result = child->collect(4096, 20s);
    ASSERT_TRUE(result.ok());
    // 3 is the listing's own descriptor, opened by ls itself.
    EXPECT_EQ(result->out, "0\n1\n2\n3\n");
  }
  for (int fd : {held[0], held[1], sockets[0], sockets[1], high}) ::close(fd);
}

TEST(ChildProcess, NothingOfAProcessGroupOutlivesItsLeader) {
  // Each child starts a background process and writes its number to a file;
  // the background process is killed with the group however the child ends.
  struct Case {
    const char* name;
    const char* script;  // $1: the file for the background process's number
    std::chrono::milliseconds limit;
    bool completes;  // collect() gives the output rather than a failure
    bool collect;    // the child is collected at all, rather than let go
  };
  const Case cases[] = {
      {"exits, leaving it behind", "sleep 100 >/dev/null 2>&1 & echo $! >\"$1\"; echo done", 20s, true, true},
      {"exits, leaving it holding the output pipe", "sleep 100 & echo $! >\"$1\"; echo done", 20s, true, true},
      {"a grandchild, holding the output pipe",
       "sh -c 'sleep 100 & echo $! >\"$1\"; wait' sh \"$1\" & until [ -s \"$1\" ]; do sleep 0.01; done; echo done",
       20s, true, true},
      {"times out", "yes >/dev/null & echo $! >\"$1\"; exec sleep 100", 1s, false, true},
      {"let go while running", "sleep 100 & echo $! >\"$1\"; exec sleep 100", 20s, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScratchDir dir("plx-group");
    const std::string marker = dir.file("background");
    SpawnOptions options;
    options.own_process_group = true;
    {
      auto child = ChildProcess::spawn("sh", {"-c", c.script, "sh", marker}, options);
      ASSERT_TRUE(child.ok()) << child.error().joined();
      if (c.collect) {
        auto result = child->collect(4096, c.limit);
        EXPECT_EQ(result.ok(), c.completes);
        if (result.ok()) {
          EXPECT_EQ(result->out, "done\n");
        }
      } else {
        while (first_line(marker).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    }
    const std::string background = first_line(marker);
    ASSERT_FALSE(background.empty());
    EXPECT_TRUE(ended(std::stol(background))) << background;
  }
}

TEST(ChildProcess, ARaisedStopFlagEndsTheCollection) {
  test::ScratchDir dir("plx-group");
  const std::string marker = dir.file("background");
  SpawnOptions options;
  options.own_process_group = true;
  auto child = ChildProcess::spawn("sh", {"-c", "sleep 100 & echo $! >\"$1\"; exec sleep 100", "sh", marker}, options);
  ASSERT_TRUE(child.ok());
  const long pid = child->id();
  while (first_line(marker).empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const volatile std::sig_atomic_t stop = SIGTERM;
  auto result = child->collect(4096, 100s, &stop);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().kind, CollectFailure::Kind::stopped);
  EXPECT_EQ(result.error().reason, "interrupted");
  EXPECT_TRUE(gone(pid));
  EXPECT_TRUE(ended(std::stol(first_line(marker))));
}

}  // namespace
}  // namespace plx::platform
