#pragma once

// The dispatcher: runs one parsed command in the fixed order
//   body options -> service URL -> configuration -> attachment step ->
//   credential for the command's scope -> the command's handler (its own
//   checks, its operations, the printing of its result).
// Each step that fails ends the run with its error, unprinted and with no
// context added; the caller reports it.

#include "cli/cli.h"
#include "commands/output.h"
#include "commands/sleeper.h"
#include "platform/failure.h"
#include "service/credentials.h"

namespace plx::commands {

// What a run talks to: where its clients come from, where it writes and how
// it waits between attempts.
struct RunServices {
  service::ClientSource& clients;
  Output& output;
  Sleeper& sleeper = system_sleeper();
};

// Runs `cli`'s command. On success its result document has been written.
Status<> run_command(cli::Cli cli, RunServices& services);

struct CommandRow;

// The body step: refuses --body-file for a command whose row takes no body
// and, for one that does, replaces the parsed body by the text of the file or
// of standard input. `command` is changed only once the new body has been
// read and checked.
Status<> apply_body_file(const CommandRow& row, cli::Commands& command, const std::optional<std::string>& body_file);

}  // namespace plx::commands
