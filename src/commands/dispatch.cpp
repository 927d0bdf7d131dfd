#include "commands/dispatch.h"

#include <string>
#include <utility>

#include "commands/table.h"
#include "service/attachments.h"
#include "service/config.h"
#include "service/inputs.h"

namespace plx::commands {

namespace {

// The attachment step: uploads the command's images and puts the extended
// text back as its body (an absent body becomes present).
Status<> attach_images(const CommandSpec& spec, cli::Commands& command, const service::Config& config,
                       Environment& environment) {
  std::optional<AttachmentFields> fields = attachment_fields(command);
  if (!fields) return Ok{};
  if (spec.attach == AttachPolicy::when_given && fields->paths->empty()) return Ok{};
  std::string text = fields->body ? *fields->body : fields->optional_body->value_or(std::string());
  Result<std::string> extended = service::upload_attachments(
      std::move(text), config, *fields->repository, *fields->paths, environment.clients,
      [&](std::string_view notice) { environment.output.write_err(notice); });
  if (!extended) return std::move(extended).error();
  if (fields->body) {
    *fields->body = std::move(extended).value();
  } else {
    *fields->optional_body = std::move(extended).value();
  }
  return Ok{};
}

}  // namespace

Status<> run_command(cli::Cli cli, Environment& environment) {
  const CommandSpec& spec = find_command(cli.command);
  if (spec.run == nullptr) return Failure("the command '" + std::string(spec.path) + "' is not available yet");

  if (auto body = service::apply_body_file(cli.command, cli.body_file); !body) return std::move(body).error();

  auto urls = service::api_base_from_host(cli.host);
  if (!urls) return std::move(urls).error();
  const service::ServiceUrls& service = urls.value();

  auto config = service::load_config(cli, service);
  if (!config) return std::move(config).error();

  if (spec.attach != AttachPolicy::none) {
    if (auto attached = attach_images(spec, cli.command, *config, environment); !attached) {
      return std::move(attached).error();
    }
  }

  auto client = environment.clients.client_for_scope(*config, spec.scope);
  if (!client) return std::move(client).error();
  BranchContext context{*config, service.service_url, *client, environment.output};
  return spec.run(cli.command, context);
}

}  // namespace plx::commands
