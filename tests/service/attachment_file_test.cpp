// Checking and reading one image file for --attach.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "service/attachments.h"
#include "service/command_inputs.h"
#include "support/scratch_dir.h"

namespace plx::service {
namespace {

namespace fs = std::filesystem;

const std::string kPng("\x89PNG\r\n\x1a\n", 8);

class ImageFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) { return scratch_.write(name, bytes); }

  const test::ScratchDir scratch_{"plx-attach"};
  const std::string dir_ = scratch_.path();
};

TEST(ImageSignature, AcceptsTheFourKindsAtTheirShortestAndNothingShorter) {
  struct Case {
    std::string content;
    bool accepted;
  } cases[] = {
      {kPng, true},
      {kPng.substr(0, 7), false},
      {std::string("\xff\xd8\xff", 3), true},
      {std::string("\xff\xd8", 2), false},
      {"GIF89a", true},
      {"GIF87a", true},
      {"GIF88a", false},
      {"RIFF\x01\x02\x03\x04WEBP", true},
      {"RIFF\x01\x02\x03\x04WEB", false},
      {"RIFFxxxxWEBQ", false},
      {"", false},
      {"hello world", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(has_image_signature(c.content), c.accepted) << testing::PrintToString(c.content);
  }
}

TEST(ImageFilename, TakesTheLastComponent) {
  struct Case {
    const char* path;
    const char* name;
  } cases[] = {
      {"shot.png", "shot.png"},
      {"a/b/shot.png", "shot.png"},
      {"/abs/shot.png", "shot.png"},
      {"a/dir/", "dir"},
      {"a/dir/.", "dir"},
      {"./shot.png", "shot.png"},
      {"a/../shot.png", "shot.png"},
      {"a/..", ""},
      {"..", ""},
      {"/", ""},
      {".", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(path_filename(c.path), c.name) << c.path;
}

TEST(DisplayPath, ReplacesInvalidUtf8) {
  EXPECT_EQ(display_path("caf\xc3\xa9.png"), "caf\xc3\xa9.png");
  EXPECT_EQ(display_path("a\xe9.png"), "a\xef\xbf\xbd.png");
  // A truncated sequence is one replacement, as a lossy decoder makes it.
  EXPECT_EQ(display_path("a\xe2\x82.png"), "a\xef\xbf\xbd.png");
  EXPECT_EQ(display_path("\xff\xfe"), "\xef\xbf\xbd\xef\xbf\xbd");
}

TEST_F(ImageFileTest, ReadsAValidImageWithItsName) {
  const std::string content = kPng + std::string("\0rest", 5);
  auto image = read_image_attachment(write("shot.png", content));
  ASSERT_TRUE(image.ok()) << image.error().joined();
  EXPECT_EQ(image->filename, "shot.png");
  EXPECT_EQ(image->bytes, content);
}

TEST_F(ImageFileTest, MissingFileNamesThePathWithTheSystemReason) {
  auto image = read_image_attachment(dir_ + "/nope.png");
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().joined(), "could not open " + dir_ + "/nope.png: No such file or directory");
}

TEST_F(ImageFileTest, DirectoryIsNotARegularFileEvenThroughALink) {
  fs::create_directory(dir_ + "/pics.png");
  fs::create_directory_symlink(dir_ + "/pics.png", dir_ + "/link.png");
  for (const std::string name : {"pics.png", "link.png"}) {
    auto image = read_image_attachment(dir_ + "/" + name);
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error().joined(), dir_ + "/" + name + " is not a regular file");
  }
}

TEST_F(ImageFileTest, LinkToARegularFilePasses) {
  write("real.gif", "GIF89a");
  fs::create_symlink(dir_ + "/real.gif", dir_ + "/alias.gif");
  auto image = read_image_attachment(dir_ + "/alias.gif");
  ASSERT_TRUE(image.ok()) << image.error().joined();
  EXPECT_EQ(image->filename, "alias.gif");
}

TEST_F(ImageFileTest, TenMebibytesAreTheLimit) {
  std::string content = kPng;
  content.resize(kMaxImageBytes, 'x');
  auto exact = read_image_attachment(write("big.png", content));
  ASSERT_TRUE(exact.ok()) << exact.error().joined();
  EXPECT_EQ(exact->bytes.size(), kMaxImageBytes);

  content.push_back('x');
  const std::string path = write("bigger.png", content);
  auto over = read_image_attachment(path);
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error().joined(), path + " exceeds 10 MiB");
}

TEST_F(ImageFileTest, EndlessSourceStopsJustPastTheLimit) {
  // A character device counts as a file; it is never read past the limit.
  auto image = read_image_attachment("/dev/zero");
  ASSERT_FALSE(image.ok());
  EXPECT_EQ(image.error().joined(), "/dev/zero exceeds 10 MiB");
}

TEST_F(ImageFileTest, SizeIsCheckedBeforeTheSignature) {
  const std::string path = write("big.txt", std::string(kMaxImageBytes + 1, 't'));
  EXPECT_EQ(read_image_attachment(path).error().joined(), path + " exceeds 10 MiB");
}

TEST_F(ImageFileTest, UnknownContentAsksForAnImage) {
  const std::string path = write("notes.png", "just text");
  EXPECT_EQ(read_image_attachment(path).error().joined(), path + ": use a PNG, JPEG, GIF, or WebP image");
  const std::string empty = write("empty.png", "");
  EXPECT_EQ(read_image_attachment(empty).error().joined(), empty + ": use a PNG, JPEG, GIF, or WebP image");
}

TEST_F(ImageFileTest, FileNameRules) {
  // 255 one-byte characters pass (the file system allows no longer name).
  const std::string long_name(251, 'n');
  auto ok = read_image_attachment(write(long_name + ".gif", "GIF87a"));
  ASSERT_TRUE(ok.ok()) << ok.error().joined();
  EXPECT_EQ(ok->filename.size(), 255u);

  const std::string latin1 = write("caf\xe9.gif", "GIF87a");
  auto bad = read_image_attachment(latin1);
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().joined(), "image filename must be UTF-8");
}

TEST_F(ImageFileTest, MessagesShowTheWrittenPathLossily) {
  const std::string path = write("caf\xe9.txt", "text");
  EXPECT_EQ(read_image_attachment(path).error().joined(),
            dir_ + "/caf\xef\xbf\xbd.txt: use a PNG, JPEG, GIF, or WebP image");
}

}  // namespace
}  // namespace plx::service
