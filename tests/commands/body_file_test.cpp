// The body step of a run: --body-file refused for the commands whose row
// takes no body, and the body of the others replaced by a file or standard input.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "commands/dispatch.h"
#include "commands/table.h"
#include "support/stdin_fixture.h"

namespace plx::commands {
namespace {

// A scratch directory, and standard input taken from a file for the test's duration.
class BodyFileTest : public test::StdinTest {
 protected:
  // StdinTest is given "plx-body-file" for its scratch directory, and it takes standard input from
  // a file for the test's duration.
  BodyFileTest() : StdinTest("plx-body-file") {}
};

// The body of a body-taking command, as "<absent>" when it has none.
std::string body_of(const cli::Commands& command) {
  // Commands without a body field keep this marker, because the visitor below assigns only for the
  // five body-taking subcommand types.
  std::string body = "<not a body command>";
  auto take = [&](const auto& sub) {
    using T = std::decay_t<decltype(sub)>;
    // These two hold a plain string body, so an empty body shows as the empty string rather than
    // as absent.
    if constexpr (std::is_same_v<T, cli::IssueCreate> || std::is_same_v<T, cli::PullCreate>) {
      body = sub.body;
    } else if constexpr (std::is_same_v<T, cli::IssueComment> || std::is_same_v<T, cli::PullEdit> ||
                         std::is_same_v<T, cli::PullReply>) {
      // The other three hold an optional body. Only a missing one shows as "<absent>", while an
      // empty string stays empty.
      body = sub.body.value_or("<absent>");
    }
  };
  // Only issue and pull commands carry a nested subcommand variant. Any other alternative, such as
  // Membership, keeps the marker.
  if (auto* issue = std::get_if<cli::IssueArgs>(&command)) std::visit(take, issue->command);
  if (auto* pull = std::get_if<cli::PullArgs>(&command)) std::visit(take, pull->command);
  return body;
}

// Wraps a subcommand in the top-level variant that find_command and apply_body_file take.
cli::Commands issue(cli::IssueCommand sub) { return cli::IssueArgs{std::move(sub)}; }
cli::Commands pull(cli::PullCommand sub) { return cli::PullArgs{std::move(sub)}; }

TEST_F(BodyFileTest, ReplacesOrRefusesTheBodyAsTheRowSays) {
  const std::string file = write_file("body.md", "from the file\n");
  // The byte after "caf" is not a valid UTF-8 sequence on its own. The expected error names it as
  // "1 bytes from index 3".
  const std::string latin1 = write_file("latin1.md", "caf\xE9\n");
  // Only the path is built and the file is never written, so reading it fails.
  const std::string missing = (dir_ / "nope.md").string();
  constexpr const char* kUnsupported =
      "--body-file is supported for creating issues/PRs, comments, replies, and PR descriptions";
  constexpr const char* kBoth = "use either --body or --body-file, not both";

  struct Case {
    const char* name;
    cli::Commands command;
    std::optional<std::string> body_file;
    std::string expected_body;  // after the call (unchanged on failure)
    std::string error;          // empty when the call succeeds
  };
  // In these cases "-" means standard input, whether given as the body or as the body file. Giving
  // both, even both as "-", fails and leaves the typed body as it was. An empty body, default or
  // explicit, yields to the file.
  const Case cases[] = {
      {"issue view refuses a body file", issue(cli::IssueView{"a/b", 1, {}}), file, "<not a body command>",
       kUnsupported},
      {"membership refuses standard input as body file", cli::Membership{}, "-", "<not a body command>",
       kUnsupported},
      {"issue view without a body file", issue(cli::IssueView{"a/b", 1, {}}), std::nullopt, "<not a body command>",
       ""},
      {"issue create: the file replaces the empty default", issue(cli::IssueCreate{"a/b", "t", "", {}}), file,
       "from the file\n", ""},
      {"issue create: body and file together", issue(cli::IssueCreate{"a/b", "t", "typed", {}}), file, "typed",
       kBoth},
      {"issue comment: an explicitly empty body yields to the file",
       issue(cli::IssueComment{"a/b", 1, std::string(), {}}), file, "from the file\n", ""},
      {"pr reply: body - reads standard input", pull(cli::PullReply{"a/b", 1, 2, std::string("-"), {}}),
       std::nullopt, "from stdin\r\n", ""},
      {"pr reply: body file - reads standard input", pull(cli::PullReply{"a/b", 1, 2, std::nullopt, {}}), "-",
       "from stdin\r\n", ""},
      {"pr reply: body - and body file - together", pull(cli::PullReply{"a/b", 1, 2, std::string("-"), {}}), "-",
       "-", kBoth},
      {"pr edit without any body stays without", pull(cli::PullEdit{"a/b", 1, {}, {}, {}, {}, {}}), std::nullopt,
       "<absent>", ""},
      {"pr create keeps a typed body", pull(cli::PullCreate{"a/b", "t", "typed", {}, "h", {}, false}),
       std::nullopt, "typed", ""},
      {"pr edit: a body file that is not UTF-8", pull(cli::PullEdit{"a/b", 1, {}, {}, {}, {}, {}}), latin1,
       "<absent>", "body must be UTF-8: invalid utf-8 sequence of 1 bytes from index 3"},
      {"pr create: a missing body file", pull(cli::PullCreate{"a/b", "t", "", {}, "h", {}, false}), missing, "",
       "read " + missing + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard input is refilled for each case. The expected bodies keep its "\r\n" byte for byte,
    // so no line endings are converted.
    set_stdin("from stdin\r\n");
    cli::Commands command = c.command;
    // find_command looks up the command's row, which decides whether a body file is accepted at
    // all.
    auto status = apply_body_file(find_command(command), command, c.body_file);
    EXPECT_EQ(status.ok() ? "" : status.error().joined(), c.error);
    // The body is compared even after a failure, to check that a refused call changes nothing.
    EXPECT_EQ(body_of(command), c.expected_body);
  }
}

}  // namespace
}  // namespace plx::commands
