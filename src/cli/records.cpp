/*
 * Gives the command-line words for the enum values and builds a command's path, such as "issue
 * list", from a parsed Commands value. command_path indexes the top-level table by the variant's
 * index and each subcommand table by the inner variant's index, so every table must follow its
 * variant's alternative order. The static_asserts tie each table's length to its variant's number
 * of alternatives, but only the order has to be kept by hand.
 */
#include <array>
#include <span>
#include <variant>

#include "cli/cli.h"

namespace plx::cli {

// Open gives "open" and every other value gives "all"; the next two functions follow the same
// pattern.
std::string_view to_string(ListState value) { return value == ListState::Open ? "open" : "all"; }

std::string_view to_string(Visibility value) { return value == Visibility::Private ? "private" : "public"; }

std::string_view to_string(MergeStrategy value) { return value == MergeStrategy::Merge ? "merge" : "squash"; }

namespace {

// The command words, in the order of the variants of Commands and of every
// subcommand enumeration (which is also the order of the command tree).
constexpr std::array<std::string_view, 1> kAuthWords = {"status"};
constexpr std::array<std::string_view, 2> kRepoWords = {"list", "create"};
constexpr std::array<std::string_view, 10> kIssueWords = {"labels", "create-label", "edit",  "edit-comment", "list",
                                                          "view",   "create",       "comment", "close",      "reopen"};
constexpr std::array<std::string_view, 15> kPullWords = {
    "diff", "transition", "edit-comment", "review", "merge",          "edit",   "list",  "view",
    "reviews", "reply",   "resolve",      "unresolve", "request-review", "create", "checks"};
constexpr std::array<std::string_view, 3> kRunWords = {"list", "view", "logs"};
constexpr std::array<std::string_view, 2> kImportWords = {"list", "start"};

// A word missing from a table, or an extra one, stops the build here; a swapped order does not.
static_assert(kAuthWords.size() == std::variant_size_v<AuthCommand>);
static_assert(kRepoWords.size() == std::variant_size_v<RepoCommand>);
static_assert(kIssueWords.size() == std::variant_size_v<IssueCommand>);
static_assert(kPullWords.size() == std::variant_size_v<PullCommand>);
static_assert(kRunWords.size() == std::variant_size_v<RunCommand>);
static_assert(kImportWords.size() == std::variant_size_v<ImportCommand>);

struct CommandWords {
  std::string_view name;
  // A view of one of the word tables above.
  std::span<const std::string_view> subcommands;  // empty for a command without subcommands
};

// Each entry's position is its Commands alternative's index; membership has no subcommand word.
constexpr std::array<CommandWords, 7> kCommandWords = {{
    {"membership", {}},
    {"auth", kAuthWords},
    {"repo", kRepoWords},
    {"issue", kIssueWords},
    {"pr", kPullWords},
    {"run", kRunWords},
    {"import", kImportWords},
}};
static_assert(kCommandWords.size() == std::variant_size_v<Commands>);

}  // namespace

// Example: the alternative at index 3 ("issue") whose inner command is at index 4 gives "issue
// list".
std::string command_path(const Commands& command) {
  const CommandWords& top = kCommandWords[command.index()];
  std::string path(top.name);
  std::visit(
      [&](const auto& args) {
        // Alternatives without a nested command variant, like membership, contribute only their
        // top word.
        if constexpr (requires { args.command.index(); }) {
          path += ' ';
          path += top.subcommands[args.command.index()];
        }
      },
      command);
  return path;
}

}  // namespace plx::cli
