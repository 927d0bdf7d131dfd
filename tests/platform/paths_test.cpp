#include "platform/paths.h"

#include <gtest/gtest.h>

namespace plx::platform {
namespace {

TEST(Paths, DirectoryOfAFile) {
  const struct {
    const char* path;
    const char* directory;
  } cases[] = {
      {"/usr/local/bin/plx", "/usr/local/bin"},
      {"/plx", "/"},
      {"bin/plx", "bin"},
      {"plx", "."},
      {"", "."},
  };
  for (const auto& c : cases) EXPECT_EQ(directory_of(c.path), c.directory) << c.path;
}

TEST(Paths, JoinPutsOneSlashBetween) {
  const struct {
    const char* directory;
    const char* joined;
  } cases[] = {
      {"/var/lib/plx", "/var/lib/plx/.status"},
      {"/var/lib/plx/", "/var/lib/plx/.status"},
      {"/", "/.status"},
      {"relative", "relative/.status"},
      {".", "./.status"},
      // Never the root directory by accident.
      {"", "./.status"},
  };
  for (const auto& c : cases) EXPECT_EQ(join_path(c.directory, ".status"), c.joined) << c.directory;
}

}  // namespace
}  // namespace plx::platform
