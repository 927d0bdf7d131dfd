#pragma once

// The generic command-line parser: walks the arguments against a CommandSpec
// tree, and renders help, usage lines and usage errors from the same tree.
// parse_arguments and parse_cli (cli.h), defined with it, build the tree,
// match the arguments and fill the records (fill.h).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/tree.h"
#include "cli/values.h"

namespace plx::cli {

// Where a matched value came from; a later source outranks an earlier one.
enum class ValueSource { Default, Env, CommandLine };

struct MatchedArg {
  ValueSource source = ValueSource::CommandLine;
  std::vector<Value> values;  // one per occurrence (or per positional word), in order
};

// What one command level matched: its arguments by id, and the subcommand
// chosen below it with that subcommand's own matches.
struct Matches {
  std::map<std::string, MatchedArg, std::less<>> args;
  std::string subcommand_name;          // empty when no subcommand was given
  std::shared_ptr<Matches> subcommand;  // set together with subcommand_name
};

using MatchOutcome = std::variant<Matches, ParseExit>;

// Matches `args` (the words after the program path) against `root`. Usage lines
// and errors start with `program_name`. Global options end up in every level's
// matches with the value of the deepest command-line occurrence, else the
// environment's.
MatchOutcome match_arguments(const CommandSpec& root, const std::string& program_name,
                             const std::vector<std::string>& args);

// The program's name as usage lines show it: the file-name part of the path
// it was invoked by, or the built-in name when that part is unusable.
std::string program_name_from(const std::vector<std::string>& args);

// The help of `cmd`, whose full command path (program name first) is `path`.
std::string render_help(const CommandSpec& cmd, const std::string& path);
// The usage line of `cmd`, e.g. "plx repo create [OPTIONS] <NAME>".
std::string render_usage(const CommandSpec& cmd, const std::string& path);

// A usage error before formatting.
struct UsageError {
  std::string message;                   // the first line, after "error: "
  std::vector<std::string> extra_lines;  // each on its own line, indented by two blanks
  std::vector<std::string> tips;         // suggestions
  std::optional<std::string> usage;      // the usage line, for errors about the command line's shape
};
// The complete text of a usage error, ending with the help hint and a newline.
std::string format_usage_error(const UsageError& error);

}  // namespace plx::cli
