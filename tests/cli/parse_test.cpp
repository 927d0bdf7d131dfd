#include <gtest/gtest.h>

#include "cli/cli.h"
#include "cli/tree.h"
#include "cli_test_support.h"
#include "platform/build_config.h"

namespace plx::cli {
namespace {

Cli cli_with(Commands command) {
  Cli cli;
  cli.host = build::kDefaultHost;
  cli.command = std::move(command);
  return cli;
}

Cli cli_with(Commands command, void (*adjust)(Cli&)) {
  Cli cli = cli_with(std::move(command));
  adjust(cli);
  return cli;
}

struct Accepted {
  std::vector<std::string> words;
  Env env;
  Cli expected;
};

void PrintTo(const Accepted& c, std::ostream* os) {
  *os << "plx";
  for (const auto& word : c.words) *os << " " << word;
}

class AcceptedCommandLine : public testing::TestWithParam<Accepted> {};

TEST_P(AcceptedCommandLine, FillsTheRecord) {
  const Accepted& c = GetParam();
  const ParseOutcome outcome = parse(c.words, c.env);
  ASSERT_TRUE(std::holds_alternative<Cli>(outcome)) << testing::PrintToString(outcome);
  EXPECT_EQ(std::get<Cli>(outcome), c.expected) << testing::PrintToString(outcome);
}

const std::string kNonUtf8 = "\xFF\xFEname";

INSTANTIATE_TEST_SUITE_P(
    GlobalOptions, AcceptedCommandLine,
    testing::Values(
        Accepted{{"membership"}, {}, cli_with(Membership{})},
        Accepted{{"--host", "http://127.0.0.1:8080", "repo", "list"},
                 {},
                 cli_with(RepoArgs{RepoList{}}, [](Cli& c) { c.host = "http://127.0.0.1:8080"; })},
        Accepted{{"--host=https://example.test", "membership"},
                 {{"PELLIX_HOST", "https://env.test"}},
                 cli_with(Membership{}, [](Cli& c) { c.host = "https://example.test"; })},
        Accepted{{"membership"},
                 {{"PELLIX_HOST", "https://env.test"}},
                 cli_with(Membership{}, [](Cli& c) { c.host = "https://env.test"; })},
        // An empty environment value is a given value.
        Accepted{{"membership"}, {{"PELLIX_HOST", ""}}, cli_with(Membership{}, [](Cli& c) { c.host = ""; })},
        Accepted{{"membership"}, {{"PELLIX_SSH_HOST", ""}}, cli_with(Membership{}, [](Cli& c) { c.ssh_host = ""; })},
        Accepted{{"--ssh-host", "git.example", "--ssh-port", "0", "membership"},
                 {},
                 cli_with(Membership{},
                          [](Cli& c) {
                            c.ssh_host = "git.example";
                            c.ssh_port = 0;
                          })},
        Accepted{{"--ssh-port=65535", "membership"}, {}, cli_with(Membership{}, [](Cli& c) { c.ssh_port = 65535; })},
        Accepted{{"--ssh-port=+8022", "membership"}, {}, cli_with(Membership{}, [](Cli& c) { c.ssh_port = 8022; })},
        Accepted{
            {"membership"}, {{"PELLIX_SSH_PORT", "2222"}}, cli_with(Membership{}, [](Cli& c) { c.ssh_port = 2222; })},
        // The environment is consulted only when the option is absent.
        Accepted{{"--ssh-port", "22", "membership"},
                 {{"PELLIX_SSH_PORT", "abc"}},
                 cli_with(Membership{}, [](Cli& c) { c.ssh_port = 22; })},
        Accepted{{"--request-id", "k1", "repo", "list"},
                 {},
                 cli_with(RepoArgs{RepoList{}}, [](Cli& c) { c.request_id = "k1"; })},
        Accepted{{"repo", "list", "--request-id", "k1"},
                 {},
                 cli_with(RepoArgs{RepoList{}}, [](Cli& c) { c.request_id = "k1"; })},
        // The deepest command-line occurrence wins.
        Accepted{{"--request-id", "top", "repo", "list", "--request-id", "leaf"},
                 {},
                 cli_with(RepoArgs{RepoList{}}, [](Cli& c) { c.request_id = "leaf"; })},
        Accepted{{"--request-id", "top", "repo", "--request-id", "group", "list"},
                 {},
                 cli_with(RepoArgs{RepoList{}}, [](Cli& c) { c.request_id = "group"; })},
        Accepted{{"membership"},
                 {{"PELLIX_REQUEST_ID", "from-env"}},
                 cli_with(Membership{}, [](Cli& c) { c.request_id = "from-env"; })},
        Accepted{{"--request-id", "cli", "repo", "list"},
                 {{"PELLIX_REQUEST_ID", "from-env"}},
                 cli_with(RepoArgs{RepoList{}}, [](Cli& c) { c.request_id = "cli"; })},
        Accepted{{"--request-id=", "membership"}, {}, cli_with(Membership{}, [](Cli& c) { c.request_id = ""; })},
        Accepted{{"--body-file", "-", "membership"}, {}, cli_with(Membership{}, [](Cli& c) { c.body_file = "-"; })},
        // Paths are bytes: no UTF-8 requirement.
        Accepted{{"--body-file", kNonUtf8, "membership"},
                 {},
                 cli_with(Membership{}, [](Cli& c) { c.body_file = kNonUtf8; })},
        Accepted{{"auth", "status", "--body-file", "b.md"}, {}, cli_with(AuthArgs{AuthStatus{}}, [](Cli& c) {
                   c.body_file = "b.md";
                 })}));

INSTANTIATE_TEST_SUITE_P(
    RepoRunImport, AcceptedCommandLine,
    testing::Values(
        Accepted{{"repo", "create", "demo"}, {}, cli_with(RepoArgs{RepoCreate{.name = "demo"}})},
        Accepted{{"repo", "create", "demo", "--visibility", "public", "--org", "acme", "--description", ""},
                 {},
                 cli_with(RepoArgs{RepoCreate{"demo", "acme", Visibility::Public, ""}})},
        Accepted{{"run", "list", "o/r", "--state", "queued", "--event-type", "push", "--pr", "7"},
                 {},
                 cli_with(RunArgs{RunList{"o/r", "queued", "push", 7}})},
        Accepted{{"run", "list", "o/r"}, {}, cli_with(RunArgs{RunList{.repository = "o/r"}})},
        Accepted{{"run", "view", "o/r", "12ab"}, {}, cli_with(RunArgs{RunView{"o/r", "12ab"}})},
        Accepted{{"run", "logs", "o/r", "007"}, {}, cli_with(RunArgs{RunLogs{"o/r", "007"}})},
        Accepted{{"import", "list"}, {}, cli_with(ImportArgs{ImportList{}})},
        Accepted{{"import", "start", "7", "3", "7"}, {}, cli_with(ImportArgs{ImportStart{{7, 3, 7}, std::nullopt}})},
        Accepted{
            {"import", "start", "7", "--org", "acme", "+3"}, {}, cli_with(ImportArgs{ImportStart{{7, 3}, "acme"}})}));

INSTANTIATE_TEST_SUITE_P(
    Issue, AcceptedCommandLine,
    testing::Values(
        Accepted{{"issue", "view", "OWNER/REPO", "42"}, {}, cli_with(IssueArgs{IssueView{"OWNER/REPO", 42, {}}})},
        Accepted{{"issue", "view", "o/r", "+007", "--comments-before", "5"},
                 {},
                 cli_with(IssueArgs{IssueView{"o/r", 7, 5}})},
        // The repository is split and checked later; a leaf's `help` is a plain value.
        Accepted{{"issue", "labels", "x"}, {}, cli_with(IssueArgs{IssueLabels{"x"}})},
        Accepted{{"issue", "labels", "help"}, {}, cli_with(IssueArgs{IssueLabels{"help"}})},
        Accepted{{"issue", "create-label", "o/r", "--name", "triage"},
                 {},
                 cli_with(IssueArgs{IssueCreateLabel{"o/r", "triage", "6B7783", ""}})},
        Accepted{{"issue", "edit", "o/r", "7", "--input", "-"}, {}, cli_with(IssueArgs{IssueEdit{"o/r", 7, "-"}})},
        Accepted{{"issue", "edit-comment", "o/r", "7", "9", "--input=in.json"},
                 {},
                 cli_with(IssueArgs{IssueEditComment{"o/r", 7, 9, "in.json"}})},
        Accepted{{"issue", "list", "o/r"}, {}, cli_with(IssueArgs{IssueList{"o/r", std::nullopt, ListState::Open}})},
        Accepted{{"issue", "list", "o/r", "--state", "all", "--search", ""},
                 {},
                 cli_with(IssueArgs{IssueList{"o/r", "", ListState::All}})},
        Accepted{
            {"issue", "create", "o/r", "-t", "Title"}, {}, cli_with(IssueArgs{IssueCreate{"o/r", "Title", "", {}}})},
        Accepted{{"issue", "create", "o/r", "-tTitle", "-b=", "--attach", "a.png", "--attach", "b.png"},
                 {},
                 cli_with(IssueArgs{IssueCreate{"o/r", "Title", "", {"a.png", "b.png"}}})},
        // A comma is part of the path; text values are kept untrimmed.
        Accepted{{"issue", "create", "o/r", "--title=  T ", "--attach", "a.png,b.png"},
                 {},
                 cli_with(IssueArgs{IssueCreate{"o/r", "  T ", "", {"a.png,b.png"}}})},
        // `create` has no rule tying --body to --body-file.
        Accepted{{"--body-file", "n.md", "issue", "create", "o/r", "-t", "T"},
                 {},
                 cli_with(IssueArgs{IssueCreate{"o/r", "T", "", {}}}, [](Cli& c) { c.body_file = "n.md"; })},
        Accepted{{"issue", "comment", "o/r", "7", "--attach", "a.png"},
                 {},
                 cli_with(IssueArgs{IssueComment{"o/r", 7, std::nullopt, {"a.png"}}})},
        Accepted{
            {"issue", "comment", "o/r", "7", "--body-file", "note.md"},
            {},
            cli_with(IssueArgs{IssueComment{"o/r", 7, std::nullopt, {}}}, [](Cli& c) { c.body_file = "note.md"; })},
        Accepted{{"issue", "comment", "o/r", "7", "-b", "text", "--body-file", "note.md"},
                 {},
                 cli_with(IssueArgs{IssueComment{"o/r", 7, "text", {}}}, [](Cli& c) { c.body_file = "note.md"; })},
        Accepted{
            {"issue", "comment", "o/r", "7", "--body", "-"}, {}, cli_with(IssueArgs{IssueComment{"o/r", 7, "-", {}}})},
        Accepted{{"issue", "close", "o/r", "3", "--request-id", "k"},
                 {},
                 cli_with(IssueArgs{IssueClose{"o/r", 3}}, [](Cli& c) { c.request_id = "k"; })},
        Accepted{{"issue", "reopen", "o/r", "3"}, {}, cli_with(IssueArgs{IssueReopen{"o/r", 3}})}));

INSTANTIATE_TEST_SUITE_P(
    Pull, AcceptedCommandLine,
    testing::Values(
        Accepted{{"pr", "diff", "o/r", "1"}, {}, cli_with(PullArgs{PullDiff{"o/r", 1, {}, {}}})},
        Accepted{{"pr", "diff", "o/r", "1", "--path", "src/a.c", "--offset=-5"},
                 {},
                 cli_with(PullArgs{PullDiff{"o/r", 1, "src/a.c", -5}})},
        Accepted{{"pr", "diff", "o/r", "1", "--offset=-9223372036854775808"},
                 {},
                 cli_with(PullArgs{PullDiff{"o/r", 1, {}, INT64_MIN}})},
        Accepted{{"pr", "transition", "o/r", "1", "--action", "ready"},
                 {},
                 cli_with(PullArgs{PullTransition{"o/r", 1, "ready", {}}})},
        Accepted{{"pr", "transition", "o/r", "1", "--action=retarget", "--target-ref", "main"},
                 {},
                 cli_with(PullArgs{PullTransition{"o/r", 1, "retarget", "main"}})},
        Accepted{{"pr", "edit-comment", "o/r", "1", "2", "--input", "c.json"},
                 {},
                 cli_with(PullArgs{PullEditComment{"o/r", 1, 2, "c.json"}})},
        Accepted{{"pr", "review", "o/r", "1", "--input", "-"}, {}, cli_with(PullArgs{PullReview{"o/r", 1, "-"}})},
        Accepted{{"pr", "merge", "o/r", "1"}, {}, cli_with(PullArgs{PullMerge{"o/r", 1, {}, {}}})},
        Accepted{{"pr", "merge", "o/r", "1", "--strategy", "squash", "--expected-head", "abc"},
                 {},
                 cli_with(PullArgs{PullMerge{"o/r", 1, MergeStrategy::Squash, "abc"}})},
        Accepted{{"pr", "edit", "o/r", "1", "--base", "main"},
                 {},
                 cli_with(PullArgs{PullEdit{"o/r", 1, {}, {}, "main", {}, {}}})},
        Accepted{{"pr", "edit", "o/r", "1", "--attach", "a.png"},
                 {},
                 cli_with(PullArgs{PullEdit{"o/r", 1, {}, {}, {}, {"a.png"}, {}}})},
        Accepted{{"pr", "edit", "o/r", "1", "-t", "T", "-B", "dev", "-b", "B"},
                 {},
                 cli_with(PullArgs{PullEdit{"o/r", 1, "B", "T", "dev", {}, {}}})},
        Accepted{{"pr", "edit", "o/r", "1", "--body-file", "d.md"},
                 {},
                 cli_with(PullArgs{PullEdit{"o/r", 1, {}, {}, {}, {}, {}}}, [](Cli& c) { c.body_file = "d.md"; })},
        Accepted{{"pr", "list", "o/r"}, {}, cli_with(PullArgs{PullList{"o/r", ListState::Open}})},
        Accepted{{"pr", "list", "o/r", "--state=all"}, {}, cli_with(PullArgs{PullList{"o/r", ListState::All}})},
        Accepted{{"pr", "view", "o/r", "1"}, {}, cli_with(PullArgs{PullView{"o/r", 1, false}})},
        Accepted{{"pr", "view", "o/r", "1", "--comments"}, {}, cli_with(PullArgs{PullView{"o/r", 1, true}})},
        Accepted{{"pr", "reviews", "o/r", "1"}, {}, cli_with(PullArgs{PullReviews{"o/r", 1}})},
        Accepted{{"pr", "reply", "o/r", "1", "2", "--attach", "a.png"},
                 {},
                 cli_with(PullArgs{PullReply{"o/r", 1, 2, {}, {"a.png"}}})},
        Accepted{{"pr", "resolve", "o/r", "1", "2"}, {}, cli_with(PullArgs{PullResolve{"o/r", 1, 2}})},
        Accepted{{"pr", "unresolve", "o/r", "1", "2"}, {}, cli_with(PullArgs{PullUnresolve{"o/r", 1, 2}})},
        Accepted{{"pr", "request-review", "o/r", "1", "alice", "bob,carol"},
                 {},
                 cli_with(PullArgs{PullRequestReview{"o/r", 1, {"alice", "bob,carol"}}})},
        // After "--" every word is a positional value.
        Accepted{{"pr", "request-review", "o/r", "1", "--", "-dash", "--long"},
                 {},
                 cli_with(PullArgs{PullRequestReview{"o/r", 1, {"-dash", "--long"}}})},
        Accepted{{"pr", "create", "o/r", "-t", "T", "-H", "feature"},
                 {},
                 cli_with(PullArgs{PullCreate{"o/r", "T", "", {}, "feature", {}, false}})},
        Accepted{{"pr", "create", "-dtT", "o/r", "--head=f", "-B", "main", "--attach", "x.png"},
                 {},
                 cli_with(PullArgs{PullCreate{"o/r", "T", "", {"x.png"}, "f", "main", true}})},
        Accepted{{"pr", "checks", "o/r", "1"}, {}, cli_with(PullArgs{PullChecks{"o/r", 1}})}));

// Every command of the tree maps to the record variant of the same name.
TEST(CommandTree, EveryLeafParsesIntoTheVariantOfItsName) {
  const std::vector<std::vector<std::string>> invocations = {
      {"membership"},
      {"auth", "status"},
      {"repo", "list"},
      {"repo", "create", "n"},
      {"issue", "labels", "o/r"},
      {"issue", "create-label", "o/r", "--name", "n"},
      {"issue", "edit", "o/r", "1", "--input", "i"},
      {"issue", "edit-comment", "o/r", "1", "2", "--input", "i"},
      {"issue", "list", "o/r"},
      {"issue", "view", "o/r", "1"},
      {"issue", "create", "o/r", "-t", "t"},
      {"issue", "comment", "o/r", "1", "-b", "b"},
      {"issue", "close", "o/r", "1"},
      {"issue", "reopen", "o/r", "1"},
      {"pr", "diff", "o/r", "1"},
      {"pr", "transition", "o/r", "1", "--action", "draft"},
      {"pr", "edit-comment", "o/r", "1", "2", "--input", "i"},
      {"pr", "review", "o/r", "1", "--input", "i"},
      {"pr", "merge", "o/r", "1"},
      {"pr", "edit", "o/r", "1", "-t", "t"},
      {"pr", "list", "o/r"},
      {"pr", "view", "o/r", "1"},
      {"pr", "reviews", "o/r", "1"},
      {"pr", "reply", "o/r", "1", "2", "-b", "b"},
      {"pr", "resolve", "o/r", "1", "2"},
      {"pr", "unresolve", "o/r", "1", "2"},
      {"pr", "request-review", "o/r", "1", "u"},
      {"pr", "create", "o/r", "-t", "t", "-H", "h"},
      {"pr", "checks", "o/r", "1"},
      {"run", "list", "o/r"},
      {"run", "view", "o/r", "1"},
      {"run", "logs", "o/r", "1"},
      {"import", "list"},
      {"import", "start", "1"},
  };
  std::vector<std::string> paths;
  for (const auto& words : invocations) {
    const ParseOutcome outcome = parse(words);
    ASSERT_TRUE(std::holds_alternative<Cli>(outcome)) << testing::PrintToString(outcome);
    const std::string expected = words.size() == 1 ? words[0] : words[0] + " " + words[1];
    EXPECT_EQ(command_path(std::get<Cli>(outcome).command), expected);
    paths.push_back(expected);
  }

  // The list above is the whole tree, in its order.
  std::vector<std::string> leaves;
  const CommandSpec root = build_cli_command([](std::string_view) { return std::nullopt; });
  for (const CommandSpec& top : root.subcommands) {
    if (top.is_help_subcommand) continue;
    if (top.subcommands.empty()) leaves.push_back(top.name);
    for (const CommandSpec& sub : top.subcommands)
      if (!sub.is_help_subcommand) leaves.push_back(top.name + " " + sub.name);
  }
  EXPECT_EQ(paths, leaves);
}

// Every command record is filled by exactly one command of the tree, and an
// argument whose field holds exactly one value always gives it one.
TEST(CommandTree, EachRecordHasOneCommandAndEveryPlainFieldAValue) {
  const CommandSpec root = build_cli_command([](std::string_view) { return std::nullopt; });
  std::vector<int> commands_of_record(kRecordCount);
  auto walk = [&](auto& self, const CommandSpec& cmd, const std::string& path) -> void {
    SCOPED_TRACE(path);
    if (cmd.record) {
      EXPECT_TRUE(cmd.subcommands.empty());
      ASSERT_LT(*cmd.record, kRecordCount);
      ++commands_of_record[*cmd.record];
    } else {
      EXPECT_TRUE(cmd.is_help_subcommand || !cmd.subcommands.empty()) << "a command that runs fills no record";
    }
    for (const ArgSpec& arg : cmd.args) {
      if (arg.field.needs_value) {
        EXPECT_TRUE(arg.required || arg.default_value || arg.kind == ValueKind::Flag) << arg.id;
      }
    }
    for (const CommandSpec& sub : cmd.subcommands) self(self, sub, path + " " + sub.name);
  };
  walk(walk, root, root.name);
  EXPECT_EQ(commands_of_record, std::vector<int>(kRecordCount, 1));
}

}  // namespace
}  // namespace plx::cli
