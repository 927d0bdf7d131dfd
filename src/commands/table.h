#pragma once

// The table of commands: one row per command record with everything the
// dispatcher needs to know of the command (the credential scope it needs,
// where its body comes from, when its image attachments are uploaded) and the
// handler that runs its own checks, operations and printing. A row is found by
// the type of the record its handler takes; the table has exactly one row for
// each record, in the records' order (checked when table.cpp compiles). The
// dispatcher (dispatch.h) holds the fixed order once and reads these rows.
//
// Adding a command:
//   1. its record (src/cli/cli.h), in its group's variant;
//   2. its entry in the command tree (src/cli/tree.cpp): words, about text and
//      arguments, each argument bound to its record's field;
//   3. its row here (table.cpp);
//   4. its handler, declared in handlers.h and written in the file of its
//      command family.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "platform/failure.h"
#include "service/scope.h"

namespace plx::api {
struct ApiClient;
}
namespace plx::service {
struct Config;
class ClientSource;
}

namespace plx::commands {

class Output;
class Sleeper;

// Where a command's body text comes from.
enum class BodyInput {
  none,      // no body; --body-file is refused
  text,      // a text that defaults to empty (issue create, pr create)
  optional,  // an optional text (issue comment, pr edit, pr reply)
};

// When the attachment step runs for a command.
enum class AttachPolicy {
  none,        // never: the command has no --attach
  always,      // always; without --attach it leaves the body as it is
  when_given,  // only when --attach paths are given, after reading the current description
               // when there is no body (pr edit)
};

// What a handler is given besides its arguments: the run's settings, the
// command's own client, where further clients come from, where to write.
struct HandlerContext {
  const service::Config& config;
  const std::string& service_url;  // the normalised service URL (auth status)
  const api::ApiClient& client;    // the client for the command's scope
  service::ClientSource& clients;  // for the commands that need more than one client
  Output& output;
  Sleeper& sleeper;  // for the commands that wait between attempts

  // A token (not a one-time SSH credential) is in use.
  bool token() const;
  // A further client for `scope`: a one-time credential of its own unless a
  // token is in use.
  Result<api::ApiClient> client_for(service::CredentialScope scope) const;
};

// A command's own part of the run, called with the parsed command whose
// record its row names (see `handler` in handlers.h).
using Handler = Status<> (*)(cli::Commands& command, HandlerContext& context);

struct CommandRow {
  std::size_t record;               // the number of the record its handler takes (cli::kRecordIndex)
  service::CredentialScope scope;   // "repo:read" or "repo:write"
  BodyInput body;
  AttachPolicy attach;
  Handler run;
};

// All commands, in the order of their records.
std::span<const CommandRow> command_table();

// The row of `command`; every parsed command has one.
const CommandRow& find_command(const cli::Commands& command);

// The fields of a command record that the dispatcher fills or reads before
// the handler runs; each pointer is null when the record has no such field.
struct CommandFields {
  const std::string* repository = nullptr;
  const std::vector<std::string>* attach = nullptr;
  std::string* body = nullptr;                          // BodyInput::text
  std::optional<std::string>* optional_body = nullptr;  // BodyInput::optional
};

// The body and attachment fields of `command`.
CommandFields command_fields(cli::Commands& command);

}  // namespace plx::commands
