#pragma once

// The table of commands: one row per command with the credential scope it
// needs, where its body lives, whether it takes image attachments, and the
// branch that runs its own checks, operations and printing. The dispatcher
// (dispatch.h) holds the fixed order once and reads these rows.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli.h"
#include "platform/failure.h"

namespace plx::api {
struct ApiClient;
}
namespace plx::service {
struct Config;
}

namespace plx::commands {

class Output;

// The body text of a command that carries one.
enum class BodyKind {
  none,      // no body; --body-file is refused
  text,      // a text that defaults to empty (issue create, pr create)
  optional,  // an optional text (issue comment, pr edit, pr reply)
};

// When the attachment step runs for a command.
enum class AttachPolicy {
  none,        // never: the command has no --attach
  always,      // always; without --attach it leaves the body as it is
  when_given,  // only when --attach paths are given (pr edit)
};

// What a branch is given besides its command: the run's settings and the
// command's own client.
struct BranchContext {
  const service::Config& config;
  const std::string& service_url;  // the normalised service URL (auth status)
  const api::ApiClient& client;    // the client for the command's scope
  Output& output;

  // A token (not a one-time SSH credential) is in use.
  bool token() const;
};

// A command's own part of the run: split its repository argument, make its
// checks, await its operations and print the result.
using Branch = Status<> (*)(cli::Commands& command, BranchContext& context);

struct CommandSpec {
  std::string_view path;   // the command's words, as cli::command_path gives them
  std::string_view scope;  // "repo:read" or "repo:write"
  BodyKind body;
  AttachPolicy attach;
  Branch run;  // nullptr while the command is not available in this build
};

// All commands, in the order of the command tree.
std::span<const CommandSpec> command_table();

// The row of `command`; every parsed command has one.
const CommandSpec& find_command(const cli::Commands& command);

// The fields of a command that takes attachments.
struct AttachmentFields {
  const std::string* repository = nullptr;
  const std::vector<std::string>* paths = nullptr;
  std::string* body = nullptr;                    // BodyKind::text
  std::optional<std::string>* optional_body = nullptr;  // BodyKind::optional
};

// The attachment fields of `command`, or nullopt when it has no --attach.
std::optional<AttachmentFields> attachment_fields(cli::Commands& command);

}  // namespace plx::commands
