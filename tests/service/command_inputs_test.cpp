/*
 * Tests the command input helpers. They cover UTF-8 checking that reports the first bad sequence,
 * reading input from a path or from standard input under a one-mebibyte cap, wrapping failures
 * with the path they concern, taking a message body byte for byte, and splitting an OWNER/REPO
 * argument. The fixture tests swap standard input for file contents through set_stdin and write
 * files into a scratch directory, so read_input works on real descriptors. The plain tests call
 * the functions on literal cases. Errors are compared either as joined text or as the list of
 * messages, which pins both the wording and the nesting.
 */
#include "service/command_inputs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "support/stdin_fixture.h"

namespace plx::service {
namespace {

namespace fs = std::filesystem;

// A scratch directory, and standard input taken from a file for the test's duration.
class InputsTest : public test::StdinTest {
 protected:
  InputsTest() : StdinTest("plx-inputs") {}
};

TEST(Utf8Error, GivesTheDecodersReasonAtTheFirstBadSequence) {
  struct Case {
    std::string bytes;
    std::optional<std::string> reason;
  };
  // The expected reason takes one of two forms, and each names the index where the bad sequence
  // starts. A sequence broken by a byte that cannot continue it is "invalid" and reports how many
  // bytes were taken: "xy\xE2\x82z" gives 2 bytes from index 2. Input that ends in the middle of a
  // sequence is "incomplete": "caf\xE9\n" is invalid at 3 because the newline follows, while
  // "caf\xE9" is incomplete at 3 because nothing follows.
  const Case cases[] = {
      {"", std::nullopt},
      {"plain ascii\r\n", std::nullopt},
      {"\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 \xF4\x8F\xBF\xBF", std::nullopt},
      {"caf\xE9\n", "invalid utf-8 sequence of 1 bytes from index 3"},
      {"caf\xE9", "incomplete utf-8 byte sequence from index 3"},
      {"\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"a\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 1"},
      {"\xC1\xBF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xE0\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xF0\x8F\xBF\xBF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xF5\x80\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"xy\xE2\x82z", "invalid utf-8 sequence of 2 bytes from index 2"},
      {"\xF0\x9F\x98z", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"ok\xF0\x9F\x98", "incomplete utf-8 byte sequence from index 2"},
      {"\xE2\x82", "incomplete utf-8 byte sequence from index 0"},
      {"\xC3\xA9\xC3", "incomplete utf-8 byte sequence from index 2"},
  };
  for (const auto& c : cases) {
    // Prints the bytes escaped, so a failing case can be told apart from its neighbours.
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    EXPECT_EQ(utf8_error(c.bytes), c.reason);
  }
}

TEST_F(InputsTest, ReadInputHoldsTheOneMebibyteLimit) {
  // The cap is inclusive: 1048576 bytes are read in full, and 1048577 are refused.
  const std::string exact = write_file("exact", std::string(1048576, 'a'));
  const std::string over = write_file("over", std::string(1048577, 'a'));

  auto ok = read_input(exact);
  ASSERT_TRUE(ok.ok()) << ok.error().joined();
  EXPECT_EQ(ok->size(), 1048576u);

  auto refused = read_input(over);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().joined(), "JSON input exceeds 1 MiB");

  // Standard input gets the same cap and message, here with 1048577 + 5000 = 1053577 bytes.
  set_stdin(std::string(1048577 + 5000, 'b'));
  auto from_stdin = read_input("-");
  ASSERT_FALSE(from_stdin.ok());
  EXPECT_EQ(from_stdin.error().joined(), "JSON input exceeds 1 MiB");
}

TEST_F(InputsTest, ReadInputTakesStandardInputForAHyphen) {
  set_stdin("{\"body\": \"x\"}\n");
  auto read = read_input("-");
  ASSERT_TRUE(read.ok());
  // The content comes back unchanged, trailing newline included.
  EXPECT_EQ(*read, "{\"body\": \"x\"}\n");
}

TEST_F(InputsTest, ReadInputNamesThePathThatCouldNotBeOpened) {
  const std::string missing = (dir_ / "missing.json").string();
  auto read = read_input(missing);
  ASSERT_FALSE(read.ok());
  // A failure carries two messages, the "read <path>" context above the system's reason, so
  // joined() would give "read <path>: No such file or directory".
  EXPECT_EQ(read.error().messages(),
            (std::vector<std::string>{"read " + missing, "No such file or directory"}));

  // A directory opens on this platform but is no input: it is refused with its path too.
  auto dir = read_input(dir_.string());
  ASSERT_FALSE(dir.ok());
  EXPECT_EQ(dir.error().messages(), (std::vector<std::string>{"read " + dir_.string(), "Is a directory"}));
}

TEST(PathContexts, WrapOnlyFailuresAndShowThePathAsText) {
  // A success passes through read_context untouched; only a failure is wrapped.
  EXPECT_EQ(*read_context(Result<int>(7), "x"), 7);
  // The \xFF byte in the path comes out as the three bytes seen in the expected text, so the
  // message holds the path as text rather than as raw bytes.
  auto read = read_context(Result<int>(Failure("Permission denied")), "a\xFF" "b.json");
  ASSERT_FALSE(read.ok());
  EXPECT_EQ(read.error().joined(), "read a\xEF\xBF\xBD" "b.json: Permission denied");
  // This wrapper uses the prefix "could not open" and also keeps the reason as a second message.
  auto open = could_not_open_context(Result<int>(Failure("No such file or directory")), "shot.png");
  ASSERT_FALSE(open.ok());
  EXPECT_EQ(open.error().messages(), (std::vector<std::string>{"could not open shot.png", "No such file or directory"}));
}

TEST_F(InputsTest, ABodyIsTakenExactlyAsRead) {
  const std::string text = "\xEF\xBB\xBF  line one\r\n\tline two\n\n";
  set_stdin(text);
  // Read through "-", the body keeps its leading bytes, indentation, CRLF and trailing blank line.
  auto body = resolve_body("-", std::nullopt);
  ASSERT_TRUE(body.ok());
  EXPECT_EQ(*body, text);
}

TEST(SplitRepository, NeedsExactlyOneInnerSlash) {
  struct Case {
    const char* argument;
    const char* owner;  // nullptr when refused
    const char* repo;
  };
  // Only the slash count and the emptiness of each side are checked. Spaces, dots, capitals,
  // hyphens and underscores are kept as given. A missing side, a second slash (even an adjacent
  // one) or an empty argument all give the one message.
  const Case cases[] = {
      {"acme/widgets", "acme", "widgets"},
      {" acme / widgets ", " acme ", " widgets "},
      {"Acme.Co/wid-gets_2", "Acme.Co", "wid-gets_2"},
      {"acme", nullptr, nullptr},
      {"/widgets", nullptr, nullptr},
      {"acme/", nullptr, nullptr},
      {"acme/widgets/extra", nullptr, nullptr},
      {"acme//widgets", nullptr, nullptr},
      {"/", nullptr, nullptr},
      {"", nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument);
    auto split = split_repository(c.argument);
    // A null owner marks a case that is expected to be refused.
    if (c.owner == nullptr) {
      ASSERT_FALSE(split.ok());
      EXPECT_EQ(split.error().joined(), "repository must be OWNER/REPO");
    } else {
      ASSERT_TRUE(split.ok());
      EXPECT_EQ(split->owner, c.owner);
      EXPECT_EQ(split->repo, c.repo);
    }
  }
}

}  // namespace
}  // namespace plx::service
