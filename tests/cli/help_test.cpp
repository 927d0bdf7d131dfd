#include <gtest/gtest.h>

#include <sstream>

#include "cli/cli.h"
#include "cli/fill.h"
#include "cli/parser.h"
#include "cli/tree.h"
#include "cli_test_support.h"

namespace plx::cli {
namespace {

ParseExit exit_of(const std::vector<std::string>& words, const Env& env = {}, const std::string& program = "plx") {
  ParseOutcome outcome = parse(words, env, program);
  EXPECT_TRUE(std::holds_alternative<ParseExit>(outcome)) << testing::PrintToString(outcome);
  if (!std::holds_alternative<ParseExit>(outcome)) return {};
  return std::get<ParseExit>(outcome);
}

ParseExit asked_help(const std::string& text) { return {text, ParseExit::Stream::Stdout, 0}; }

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first word of each line of a help section ("Commands", "Options", ...).
std::vector<std::string> section_words(const std::string& help, const std::string& heading) {
  std::vector<std::string> words;
  bool inside = false;
  for (const auto& line : lines_of(help)) {
    if (line == heading + ":") {
      inside = true;
      continue;
    }
    if (!inside) continue;
    if (line.empty()) break;
    std::istringstream in(line);
    std::string word;
    in >> word;
    words.push_back(word);
  }
  return words;
}

const char* const kTopHelp =
    "Pellix from the command line\n"
    "\n"
    "Usage: plx [OPTIONS] <COMMAND>\n"
    "\n"
    "Commands:\n"
    "  membership  Show your personal membership status as JSON\n"
    "  auth        Inspect authentication\n"
    "  repo        Work with repositories\n"
    "  issue       Work with issues\n"
    "  pr          Work with pull requests\n"
    "  run         Inspect managed CI runs and their logs\n"
    "  import      Import GitHub repositories\n"
    "  help        Print this message or the help of the given subcommand(s)\n"
    "\n"
    "Options:\n"
    "      --host <HOST>              The Pellix instance to use [env: PELLIX_HOST=] [default: https://pellix.dev]\n"
    "      --ssh-host <SSH_HOST>      SSH host or Host alias. Defaults to the hostname in PELLIX_HOST [env: "
    "PELLIX_SSH_HOST=]\n"
    "      --ssh-port <SSH_PORT>      SSH port. OpenSSH configuration is used when omitted [env: PELLIX_SSH_PORT=]\n"
    "      --request-id <REQUEST_ID>  Stable key for retrying an issue, PR, or conversation comment submission [env: "
    "PELLIX_REQUEST_ID=]\n"
    "      --body-file <BODY_FILE>    Read a comment or description from a UTF-8 file, or - for stdin\n"
    "  -h, --help                     Print help\n"
    "  -V, --version                  Print version\n";

TEST(Help, TopLevelHelpOnRequestGoesToStandardOutput) {
  for (const auto& words : std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"help"}, {"--host", "h", "-h"}})
    EXPECT_EQ(exit_of(words), asked_help(kTopHelp)) << words.front();
}

TEST(Help, GivenNothingPrintsHelpOnStandardErrorWithStatus2) {
  EXPECT_EQ(exit_of({}), (ParseExit{kTopHelp, ParseExit::Stream::Stderr, 2}));
  // A value of the environment counts only where its option is declared:
  // PELLIX_HOST belongs to the top level, so `repo` alone still shows help.
  const ParseExit repo = exit_of({"repo"}, {{"PELLIX_HOST", "https://x.test"}});
  EXPECT_EQ(repo.stream, ParseExit::Stream::Stderr);
  EXPECT_EQ(repo.status, 2);
  EXPECT_EQ(repo.text, exit_of({"repo", "--help"}).text);
  // A global option written before the group does not count for the group.
  EXPECT_EQ(exit_of({"--request-id", "k", "issue"}),
            (ParseExit{exit_of({"issue", "-h"}).text, ParseExit::Stream::Stderr, 2}));
}

TEST(Help, HelpSubcommandAndHelpFlagShowTheSameCommand) {
  const std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>> pairs = {
      {{"help", "issue", "list"}, {"issue", "list", "--help"}},
      {{"help", "repo"}, {"repo", "-h"}},
      {{"repo", "help", "create"}, {"repo", "create", "--help"}},
      {{"repo", "help"}, {"repo", "--help"}},
      {{"--request-id", "k", "help", "pr", "create"}, {"pr", "create", "o/r", "-h"}},
  };
  for (const auto& [via_subcommand, via_flag] : pairs) {
    const ParseExit a = exit_of(via_subcommand);
    EXPECT_EQ(a, exit_of(via_flag));
    EXPECT_EQ(a.stream, ParseExit::Stream::Stdout);
    EXPECT_EQ(a.status, 0);
  }
  EXPECT_EQ(exit_of({"help", "issue", "list"}).text.find("Usage: plx issue list [OPTIONS] <REPOSITORY>\n"), 0u);
}

TEST(Help, HelpFlagActsWhereItStandsEvenWithRequiredArgumentsMissing) {
  EXPECT_EQ(exit_of({"issue", "create", "--help"}).status, 0);
  // An error met before the flag wins.
  EXPECT_EQ(exit_of({"issue", "create", "--bogus", "--help"}).status, 2);
}

TEST(Help, ListsSubcommandsInDeclarationOrderWithHelpLast) {
  EXPECT_EQ(section_words(exit_of({"pr", "--help"}).text, "Commands"),
            (std::vector<std::string>{"diff", "transition", "edit-comment", "review", "merge", "edit", "list", "view",
                                      "reviews", "reply", "resolve", "unresolve", "request-review", "create", "checks",
                                      "help"}));
  EXPECT_EQ(section_words(exit_of({"issue", "--help"}).text, "Commands"),
            (std::vector<std::string>{"labels", "create-label", "edit", "edit-comment", "list", "view", "create",
                                      "comment", "close", "reopen", "help"}));
  EXPECT_EQ(section_words(exit_of({"run", "--help"}).text, "Commands"),
            (std::vector<std::string>{"list", "view", "logs", "help"}));
  // A subcommand without an about text is listed bare.
  const auto lines = lines_of(exit_of({"issue", "--help"}).text);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "  edit-comment"), lines.end());
}

TEST(Help, LeafHelpShowsAboutArgumentsAndOptionsWithTheirAnnotations) {
  const std::string help = exit_of({"issue", "create", "--help"}, {{"PELLIX_REQUEST_ID", "abc"}}).text;
  EXPECT_EQ(help.find("Usage: plx issue create [OPTIONS] --title <TITLE> <REPOSITORY>\n"), 0u) << help;
  EXPECT_EQ(section_words(help, "Arguments"), std::vector<std::string>{"<REPOSITORY>"});
  EXPECT_EQ(section_words(help, "Options"),
            (std::vector<std::string>{"-t,", "-b,", "--attach", "--request-id", "--body-file", "-h,"}));
  EXPECT_NE(help.find("  -t, --title <TITLE>"), std::string::npos) << help;
  EXPECT_NE(help.find("[default: ]\n"), std::string::npos) << help;
  EXPECT_NE(help.find("Append a local PNG, JPEG, GIF, or WebP image (repeatable; URLs are public)\n"),
            std::string::npos);
  EXPECT_NE(help.find("[env: PELLIX_REQUEST_ID=abc]\n"), std::string::npos) << help;

  const std::string list = exit_of({"pr", "list", "--help"}).text;
  const auto list_lines = lines_of(list);
  const auto state = std::find_if(list_lines.begin(), list_lines.end(),
                                  [](const std::string& l) { return l.rfind("      --state <STATE> ", 0) == 0; });
  ASSERT_NE(state, list_lines.end()) << list;
  EXPECT_TRUE(state->ends_with(" [default: open] [possible values: open, all]")) << *state;
  const std::string label = exit_of({"issue", "create-label", "-h"}).text;
  EXPECT_NE(label.find("[default: 6B7783]\n"), std::string::npos) << label;
  const std::string view = exit_of({"pr", "view", "-h"}).text;
  EXPECT_EQ(view.find("Show a pull request, optionally including discussion and review comments\n\nUsage: "), 0u);
}

TEST(Help, AUrlPasswordInAnEnvironmentValueIsHidden) {
  const std::string help =
      exit_of({"--help"}, {{"PELLIX_HOST", "https://alice:s3cret@pellix.dev"}, {"PELLIX_SSH_HOST", "git:x@h"}}).text;
  EXPECT_NE(help.find("[env: PELLIX_HOST=https://alice:***@pellix.dev]"), std::string::npos) << help;
  EXPECT_EQ(help.find("s3cret"), std::string::npos) << help;
  EXPECT_NE(help.find("[env: PELLIX_SSH_HOST=git:x@h]"), std::string::npos) << help;  // not a URL
}

TEST(Help, TheHelpSubcommandDescribesItself) {
  EXPECT_EQ(exit_of({"help", "help"}).text,
            "Print this message or the help of the given subcommand(s)\n\nUsage: plx help [COMMAND]...\n\n"
            "Arguments:\n  [COMMAND]...  Print help for the subcommand(s)\n");
}

TEST(Version, PrintsNameAndVersionOnTopLevelOnly) {
  const ParseExit expected{"plx 0.1.0\n", ParseExit::Stream::Stdout, 0};
  EXPECT_EQ(exit_of({"--version"}), expected);
  EXPECT_EQ(exit_of({"-V"}), expected);
  // The version names the program, not the file it was started from.
  EXPECT_EQ(exit_of({"-V"}, {}, "/tmp/plx-new.download"), expected);
}

TEST(UsageLine, FollowsTheCommandsDeclaration) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{}, "plx [OPTIONS] <COMMAND>"},
      {{"membership"}, "plx membership [OPTIONS]"},
      {{"auth"}, "plx auth [OPTIONS] <COMMAND>"},
      {{"auth", "status"}, "plx auth status [OPTIONS]"},
      {{"repo", "create"}, "plx repo create [OPTIONS] <NAME>"},
      {{"run", "list"}, "plx run list [OPTIONS] <REPOSITORY>"},
      {{"run", "logs"}, "plx run logs [OPTIONS] <REPOSITORY> <RUN_ID>"},
      {{"import", "start"}, "plx import start [OPTIONS] <REPOSITORIES>..."},
      {{"issue", "create-label"}, "plx issue create-label [OPTIONS] --name <NAME> <REPOSITORY>"},
      {{"issue", "edit"}, "plx issue edit [OPTIONS] --input <INPUT> <REPOSITORY> <NUMBER>"},
      {{"issue", "comment"}, "plx issue comment [OPTIONS] <REPOSITORY> <NUMBER>"},
      {{"pr", "review"}, "plx pr review [OPTIONS] --input <INPUT> <REPOSITORY> <NUMBER>"},
      {{"pr", "edit-comment"}, "plx pr edit-comment [OPTIONS] --input <INPUT> <REPOSITORY> <NUMBER> <COMMENT_ID>"},
      {{"pr", "create"}, "plx pr create [OPTIONS] --title <TITLE> --head <HEAD> <REPOSITORY>"},
      {{"pr", "request-review"}, "plx pr request-review [OPTIONS] <REPOSITORY> <NUMBER> <USERNAMES>..."},
  };
  for (auto [words, usage] : cases) {
    words.push_back("--help");
    const std::string help = exit_of(words).text;
    EXPECT_NE(help.find("Usage: " + usage + "\n"), std::string::npos) << help;
  }
}

TEST(ProgramName, IsTheFileNameOfTheInvokedPath) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"plx", "plx"},
      {"/usr/local/bin/plx", "plx"},
      {"./bin/pellix", "pellix"},
      {"bin/plx.exe", "plx.exe"},
      {"", "plx"},
      {"/", "plx"},
      {"dir/..", "plx"},
      {"bin/\xFF", "plx"},
  };
  for (const auto& [path, name] : cases) EXPECT_EQ(program_name_from({path}), name) << path;
  EXPECT_EQ(program_name_from({}), "plx");

  const ParseExit exit = exit_of({"repo", "delete"}, {}, "/opt/tools/pellix");
  EXPECT_EQ(exit.text,
            "error: unrecognized subcommand 'delete'\n\nUsage: pellix repo [OPTIONS] <COMMAND>\n\n"
            "For more information, try '--help'.\n");
}

// Filling the records refuses matches the tree never produces: a fault of the
// program (status 101) that names what does not fit, not a usage error.
TEST(RecordFilling, MatchesTheTreeCannotGiveAreAnInternalFailure) {
  const CommandSpec root = build_cli_command([](std::string_view) { return std::nullopt; });
  auto fault = [&](const Matches& m) {
    auto filled = fill_cli(m, root);
    EXPECT_TRUE(std::holds_alternative<ParseExit>(filled));
    const ParseExit exit = std::get<ParseExit>(filled);
    EXPECT_EQ(exit.status, 101);
    EXPECT_EQ(exit.stream, ParseExit::Stream::Stderr);
    return exit.text;
  };
  auto internal = [](const std::string& what) {
    return "internal error: the matches do not fit the command tree: " + what + "\n";
  };

  Matches top;
  EXPECT_EQ(fault(top), internal("'host': no value"));

  top.args["host"] = MatchedArg{ValueSource::Default, {Value(std::string("h"))}};
  EXPECT_EQ(fault(top), internal("no subcommand below 'plx'"));

  top.subcommand_name = "unknown";
  top.subcommand = std::make_shared<Matches>();
  EXPECT_EQ(fault(top), internal("no subcommand 'unknown' below 'plx'"));

  top.subcommand_name = "pr";
  top.subcommand->subcommand_name = "create";
  top.subcommand->subcommand = std::make_shared<Matches>();
  Matches& create = *top.subcommand->subcommand;
  create.args["repository"] = MatchedArg{ValueSource::CommandLine, {Value(std::string("o/r"))}};
  EXPECT_EQ(fault(top), internal("'title': no value"));

  create.args["title"] = MatchedArg{ValueSource::CommandLine, {Value(std::uint64_t{5})}};
  EXPECT_EQ(fault(top), internal("'title': a value of type unsigned 64-bit integer where its field takes text"));
}

}  // namespace
}  // namespace plx::cli
