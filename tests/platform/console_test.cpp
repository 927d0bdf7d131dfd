#include "platform/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <string>
#include <thread>

namespace plx::platform {
namespace {

TEST(WriteAll, EveryByteArrivesOrTheReasonComesBack) {
  // Far more than a pipe holds: the writes are partial and go on until the reader has it all.
  const std::string payload = [] {
    std::string text(1 << 20, '\0');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    return text;
  }();
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string received;
  std::thread reader([r = fds[0], &received] {
    char buffer[1000];
    for (ssize_t n; (n = ::read(r, buffer, sizeof buffer)) > 0;) received.append(buffer, static_cast<std::size_t>(n));
    ::close(r);
  });
  EXPECT_EQ(write_all(fds[1], payload), 0);
  ::close(fds[1]);
  reader.join();
  EXPECT_EQ(received, payload);

  const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  ASSERT_GE(full, 0);
  EXPECT_EQ(write_all(full, "x"), ENOSPC);
  ::close(full);

  void (*previous)(int) = std::signal(SIGPIPE, SIG_IGN);
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  EXPECT_EQ(write_all(fds[1], "x"), EPIPE);
  ::close(fds[1]);
  std::signal(SIGPIPE, previous);

  EXPECT_EQ(write_all(-1, ""), 0);  // nothing to write: not even a bad descriptor is touched
}

}  // namespace
}  // namespace plx::platform
