#pragma once

// A test with a scratch directory whose standard input can be taken from a
// file for the test's duration; the process's own standard input comes back
// at the end.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "support/scratch_dir.h"

namespace plx::test {

class StdinTest : public ::testing::Test {
 protected:
  explicit StdinTest(std::string_view prefix) : scratch_(prefix), dir_(scratch_.path()) {}

  void TearDown() override {
    if (saved_stdin_ >= 0) {
      ::dup2(saved_stdin_, STDIN_FILENO);
      ::close(saved_stdin_);
    }
  }

  std::string write_file(const std::string& name, const std::string& content) { return scratch_.write(name, content); }

  // Standard input now reads `content` from its start.
  void set_stdin(const std::string& content) {
    const std::string path = write_file("stdin", content);
    if (saved_stdin_ < 0) saved_stdin_ = ::dup(STDIN_FILENO);
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ::dup2(fd, STDIN_FILENO);
    ::close(fd);
  }

  const ScratchDir scratch_;
  const std::filesystem::path dir_;

 private:
  int saved_stdin_ = -1;
};

}  // namespace plx::test
