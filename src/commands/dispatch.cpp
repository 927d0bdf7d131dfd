/*
 * Runs one parsed command by its table row. The row decides which preparation steps edit the
 * command's body fields before its handler sees them: the body step, then, after configuration is
 * loaded, the attachment step. Both steps reach the body through command_fields, which points at
 * either a required body or an optional one. Only after these does a client get made for the row's
 * scope; the handler then receives that client with the configuration, service URL and run
 * services, and works on the same edited command record.
 */
#include "commands/dispatch.h"

#include <string>
#include <utility>

#include "commands/handlers.h"
#include "commands/table.h"
#include "service/attachments.h"
#include "service/command_inputs.h"
#include "service/config.h"

namespace plx::commands {

namespace {

constexpr std::string_view kBodyFileUnsupported =
    "--body-file is supported for creating issues/PRs, comments, replies, and PR descriptions";

// The attachment step: uploads the command's images and puts the extended
// text back as its body (an absent body becomes present).
Status<> attach_images(const CommandRow& row, cli::Commands& command, const service::Config& config,
                       RunServices& services) {
  const CommandFields fields = command_fields(command);
  // A row with an attachment policy must belong to a record with both --attach and a repository;
  // anything else is a table error, not a user error.
  if (fields.attach == nullptr || fields.repository == nullptr) {
    platform::internal_failure("a command that takes attachments has no --attach");
  }
  // With when_given and no images, nothing is uploaded and the body stays as parsed. Otherwise the
  // description read comes first, because it may fill the body that the uploads extend.
  if (row.attach == AttachPolicy::when_given) {
    if (fields.attach->empty()) return Ok{};
    // pr edit: without a body the images extend the current description.
    if (auto read = read_description_before_attachments(command, config, services.clients); !read) {
      return std::move(read).error();
    }
  }
  // A required body wins; otherwise an absent optional body counts as empty text.
  std::string text = fields.body ? *fields.body : fields.optional_body->value_or(std::string());
  Result<std::string> extended = service::upload_attachments(
      std::move(text), config, *fields.repository, *fields.attach, services.clients,
      [&](std::string_view notice) { services.output.write_err(notice); });
  // A failed upload returns before either body field is written, so the command keeps its earlier
  // body.
  if (!extended) return std::move(extended).error();
  if (fields.body) {
    *fields.body = std::move(extended).value();
  } else {
    *fields.optional_body = std::move(extended).value();
  }
  return Ok{};
}

}  // namespace

Status<> apply_body_file(const CommandRow& row, cli::Commands& command, const std::optional<std::string>& body_file) {
  // A row without a body accepts only the absence of --body-file.
  if (row.body == BodyInput::none) {
    if (body_file) return Failure(std::string(kBodyFileUnsupported));
    return Ok{};
  }
  const CommandFields fields = command_fields(command);
  if (fields.body == nullptr && fields.optional_body == nullptr) {
    platform::internal_failure("a command that takes a body has no --body");
  }
  // The parsed body is only viewed here; an absent optional body is passed to resolve_body as an
  // empty view.
  const std::string_view parsed =
      fields.body != nullptr
          ? std::string_view(*fields.body)
          : (fields.optional_body->has_value() ? std::string_view(**fields.optional_body) : std::string_view());
  auto resolved = service::resolve_body(parsed, body_file);
  if (!resolved) return std::move(resolved.error());
  // An empty optional from resolve_body leaves the parsed body as it is.
  if (auto& text = *resolved) {
    if (fields.body != nullptr) {
      *fields.body = std::move(*text);
    } else {
      *fields.optional_body = std::move(*text);
    }
  }
  return Ok{};
}

Status<> run_command(cli::Cli cli, RunServices& services) {
  const CommandRow& row = find_command(cli.command);

  // The body step runs before the host and configuration steps, so a bad --body-file fails without
  // loading configuration.
  if (auto body = apply_body_file(row, cli.command, cli.body_file); !body) return std::move(body).error();

  auto urls = service::api_base_from_host(cli.host);
  if (!urls) return std::move(urls).error();

  auto config = service::load_config(cli, *urls);
  if (!config) return std::move(config).error();

  // The attachment step uploads through services.clients with the configuration only; the
  // command's own client is not made yet.
  if (row.attach != AttachPolicy::none) {
    if (auto attached = attach_images(row, cli.command, *config, services); !attached) {
      return std::move(attached).error();
    }
  }

  auto client = services.clients.client_for_scope(*config, row.scope);
  if (!client) return std::move(client).error();
  HandlerContext context{*config, urls->service_url, *client, services.clients, services.output, services.sleeper};
  return row.run(cli.command, context);
}

}  // namespace plx::commands
