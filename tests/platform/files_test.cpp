// The file layer's own promises that the readers built on it cannot show:
// who closes a descriptor, and reading from pipes.

#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <thread>
#include <utility>

#include "support/scratch_dir.h"

namespace plx::platform {
namespace {

// Standard input replaced for the test's duration. A writer into a pipe on
// standard input sees a failed write, not SIGPIPE, once the test puts the
// original back, so a reader that stops early fails the test without a hang.
class StandardInputTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_sigpipe_ = std::signal(SIGPIPE, SIG_IGN); }
  void TearDown() override {
    restore_stdin();
    std::signal(SIGPIPE, previous_sigpipe_);
  }

  // Puts `fd` on standard input and closes `fd` itself.
  void replace_stdin(int fd) {
    if (saved_ < 0) saved_ = ::dup(STDIN_FILENO);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
  }

  void restore_stdin() {
    if (saved_ < 0) return;
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

  const test::ScratchDir scratch_{"plx-files"};
  int saved_ = -1;
  void (*previous_sigpipe_)(int) = SIG_DFL;
};

TEST_F(StandardInputTest, StandardInputStaysOpenAndUnreadPastTheLimit) {
  const int fd = ::open(scratch_.write("input", "abcdef").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  replace_stdin(fd);
  {
    File input = File::standard_input();
    auto first = input.read_at_most(3);
    ASSERT_TRUE(first.ok()) << first.error().joined();
    EXPECT_EQ(*first, "abc");
  }
  // The first value went away without closing standard input; the rest is still there.
  File again = File::standard_input();
  auto rest = again.read_at_most(100);
  ASSERT_TRUE(rest.ok()) << rest.error().joined();
  EXPECT_EQ(*rest, "def");
}

TEST_F(StandardInputTest, PipeIsReadToItsEndAcrossShortReads) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  replace_stdin(fds[0]);
  // More than the first buffer, in small writes, so reads come back short.
  const std::string sent(150001, 'p');
  std::thread writer([w = fds[1], &sent] {
    for (std::size_t at = 0; at < sent.size(); at += 1000) {
      if (::write(w, sent.data() + at, std::min<std::size_t>(1000, sent.size() - at)) < 0) break;
    }
    ::close(w);
  });
  auto read = File::standard_input().read_at_most(1024 * 1024);
  restore_stdin();
  writer.join();
  ASSERT_TRUE(read.ok()) << read.error().joined();
  EXPECT_EQ(read->size(), sent.size());
  EXPECT_EQ(*read, sent);
}

TEST_F(StandardInputTest, LongPipeIsNotReadPastTheLimit) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  replace_stdin(fds[0]);
  // The writer offers far more than the limit and stops early only when the
  // reading end goes away: a reader that drains it all is caught, not hung.
  constexpr std::size_t kLimit = 100001;
  constexpr std::size_t kOffered = kLimit + 4 * 1024 * 1024;
  std::size_t written = 0;
  std::thread writer([w = fds[1], &written] {
    const std::string chunk(4096, 'y');
    while (written < kOffered) {
      const ssize_t n = ::write(w, chunk.data(), chunk.size());
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(w);
  });
  auto read = File::standard_input().read_at_most(kLimit);
  restore_stdin();
  writer.join();
  ASSERT_TRUE(read.ok()) << read.error().joined();
  EXPECT_EQ(*read, std::string(kLimit, 'y'));
  EXPECT_LT(written, kOffered);
}

TEST(File, MovedFileKeepsItsDescriptorOpen) {
  const test::ScratchDir scratch{"plx-files"};
  const std::string path = scratch.write("data", "kept");
  File target = File::open_for_reading(path).value();
  {
    auto opened = File::open_for_reading(path);
    ASSERT_TRUE(opened.ok()) << opened.error().joined();
    File moved(std::move(opened).value());
    target = std::move(moved);
  }
  // Neither the emptied values nor the replaced one closed what `target` holds now.
  auto read = target.read_at_most(100);
  ASSERT_TRUE(read.ok()) << read.error().joined();
  EXPECT_EQ(*read, "kept");
}

}  // namespace
}  // namespace plx::platform
