#include "commands/table.h"

#include <array>
#include <type_traits>
#include <variant>

#include "commands/branches.h"
#include "platform/console.h"
#include "service/config.h"
#include "service/credentials.h"

namespace plx::commands {

namespace {

using service::kRepoRead;
using service::kRepoWrite;

using enum BodyKind;
using AP = AttachPolicy;

// One row per command, in the order of the command tree.
constexpr std::array kCommands = {
    CommandSpec{"membership", kRepoRead, none, AP::none, run_membership},
    CommandSpec{"auth status", kRepoRead, none, AP::none, run_auth_status},
    CommandSpec{"repo list", kRepoRead, none, AP::none, run_repo_list},
    CommandSpec{"repo create", kRepoWrite, none, AP::none, run_repo_create},
    CommandSpec{"issue labels", kRepoRead, none, AP::none, run_issue_labels},
    CommandSpec{"issue create-label", kRepoWrite, none, AP::none, run_issue_create_label},
    CommandSpec{"issue edit", kRepoWrite, none, AP::none, run_issue_edit},
    CommandSpec{"issue edit-comment", kRepoWrite, none, AP::none, run_issue_edit_comment},
    CommandSpec{"issue list", kRepoRead, none, AP::none, run_issue_list},
    CommandSpec{"issue view", kRepoRead, none, AP::none, run_issue_view},
    CommandSpec{"issue create", kRepoWrite, text, AP::always, run_issue_create},
    CommandSpec{"issue comment", kRepoWrite, optional, AP::always, run_issue_comment},
    CommandSpec{"issue close", kRepoWrite, none, AP::none, run_issue_close},
    CommandSpec{"issue reopen", kRepoWrite, none, AP::none, run_issue_reopen},
    CommandSpec{"pr diff", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"pr transition", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr edit-comment", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr review", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr merge", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr edit", kRepoWrite, optional, AP::when_given, nullptr},
    CommandSpec{"pr list", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"pr view", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"pr reviews", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"pr reply", kRepoWrite, optional, AP::always, nullptr},
    CommandSpec{"pr resolve", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr unresolve", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr request-review", kRepoWrite, none, AP::none, nullptr},
    CommandSpec{"pr create", kRepoWrite, text, AP::always, nullptr},
    CommandSpec{"pr checks", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"run list", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"run view", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"run logs", kRepoRead, none, AP::none, nullptr},
    CommandSpec{"import list", kRepoRead, none, AP::none, run_import_list},
    CommandSpec{"import start", kRepoWrite, none, AP::none, run_import_start},
};

}  // namespace

bool BranchContext::token() const { return config.token.has_value(); }

std::span<const CommandSpec> command_table() { return kCommands; }

const CommandSpec& find_command(const cli::Commands& command) {
  const std::string path = cli::command_path(command);
  for (const CommandSpec& spec : kCommands) {
    if (spec.path == path) return spec;
  }
  platform::internal_failure("no table row for command " + path);
}

std::optional<AttachmentFields> attachment_fields(cli::Commands& command) {
  std::optional<AttachmentFields> fields;
  const auto leaf = [&](auto& args) {
    if constexpr (requires { args.attach; args.repository; args.body; }) {
      AttachmentFields f;
      f.repository = &args.repository;
      f.paths = &args.attach;
      if constexpr (std::is_same_v<std::decay_t<decltype(args.body)>, std::string>) {
        f.body = &args.body;
      } else {
        f.optional_body = &args.body;
      }
      fields = f;
    }
  };
  std::visit(
      [&](auto& top) {
        if constexpr (requires { top.command; }) std::visit(leaf, top.command);
      },
      command);
  return fields;
}

}  // namespace plx::commands
