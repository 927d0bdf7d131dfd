#pragma once

// Filling the parsed records from the parser's matches.

#include <string>
#include <variant>

#include "cli/cli.h"
#include "cli/parser.h"
#include "cli/tree.h"

namespace plx::cli {

// Builds the Cli record from the top-level matches. A field the tree declares
// required but that holds no value, or a subcommand missing or unknown, gives
// a usage error with the top-level usage line (status 2); a value taken with
// another type than the tree declared is an internal failure (status 101).
std::variant<Cli, ParseExit> fill_cli(const Matches& matches, const CommandSpec& root, const std::string& program_name);

}  // namespace plx::cli
