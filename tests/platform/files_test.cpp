// The file layer's own promises that the readers built on it cannot show:
// who closes a descriptor, reading from pipes, and creating a file without
// ever writing through a name that was there before.

#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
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

TEST(CreateNewFile, NeverOpensWhatHoldsTheNameAlready) {
  // What the name holds before the call: nothing, a file (with a second name
  // elsewhere), a link to a file, a link to nowhere, or a directory.
  enum class Holder { Nothing, File, Link, DanglingLink, Directory };
  struct Case {
    const char* name;
    Holder holder;
    IfTaken if_taken;
    std::string failure;  // "" = created
  };
  const Case cases[] = {
      {"free name", Holder::Nothing, IfTaken::Fail, ""},
      {"free name, replacing", Holder::Nothing, IfTaken::ReplaceOnce, ""},
      {"file", Holder::File, IfTaken::Fail, "File exists"},
      {"link", Holder::Link, IfTaken::Fail, "File exists"},
      {"link to nowhere", Holder::DanglingLink, IfTaken::Fail, "File exists"},
      {"directory", Holder::Directory, IfTaken::Fail, "File exists"},
      {"file, replaced", Holder::File, IfTaken::ReplaceOnce, ""},
      {"link, replaced", Holder::Link, IfTaken::ReplaceOnce, ""},
      {"link to nowhere, replaced", Holder::DanglingLink, IfTaken::ReplaceOnce, ""},
      {"directory, not removed", Holder::Directory, IfTaken::ReplaceOnce, "Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::ScratchDir scratch{"plx-files"};
    const std::string target = scratch.write("target", "precious");
    const std::string path = scratch.file("new");
    switch (c.holder) {
      case Holder::Nothing: break;
      case Holder::File: ASSERT_EQ(::link(target.c_str(), path.c_str()), 0); break;
      case Holder::Link: ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0); break;
      case Holder::DanglingLink: ASSERT_EQ(::symlink(scratch.file("absent").c_str(), path.c_str()), 0); break;
      case Holder::Directory:
        ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
        scratch.write("new/inside", "kept");
        break;
    }

    const Status<> created = create_new_file(path, "fresh", 0640, c.if_taken);
    if (c.failure.empty()) {
      ASSERT_TRUE(created.ok()) << created.error().joined();
      struct stat info {};
      ASSERT_EQ(::lstat(path.c_str(), &info), 0);
      EXPECT_TRUE(S_ISREG(info.st_mode));
      EXPECT_EQ(info.st_mode & 0777, 0640u);
      EXPECT_EQ(info.st_nlink, 1u);
      EXPECT_EQ(File::open_for_reading(path).value().read_at_most(100).value(), "fresh");
    } else {
      ASSERT_FALSE(created.ok());
      EXPECT_EQ(created.error().joined(), c.failure);
    }
    // Whatever held the name, nothing was written through it.
    EXPECT_EQ(File::open_for_reading(target).value().read_at_most(100).value(), "precious");
    EXPECT_FALSE(std::filesystem::exists(scratch.file("absent")));
    if (c.holder == Holder::Directory) {
      EXPECT_EQ(File::open_for_reading(scratch.file("new/inside")).value().read_at_most(100).value(), "kept");
    }
  }
}

}  // namespace
}  // namespace plx::platform
