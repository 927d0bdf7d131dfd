#pragma once

// The dispatcher: runs one parsed command in the fixed order
//   body options -> service URL -> configuration -> attachment step ->
//   credential for the command's scope -> the command's branch (its own
//   checks, its operations, the printing of its result).
// Each step that fails ends the run with its error, unprinted and with no
// context added; the caller reports it.

#include "cli/cli.h"
#include "commands/output.h"
#include "platform/failure.h"
#include "service/credentials.h"

namespace plx::commands {

// What a run talks to: where its clients come from and where it writes.
struct Environment {
  service::ClientSource& clients;
  Output& output;
};

// Runs `cli`'s command. On success its result document has been written.
Status<> run_command(cli::Cli cli, Environment& environment);

}  // namespace plx::commands
