#include "commands/table.h"

#include <array>
#include <type_traits>
#include <variant>

#include "commands/branches.h"
#include "platform/console.h"

namespace plx::commands {

namespace {

constexpr std::string_view kRead = "repo:read";
constexpr std::string_view kWrite = "repo:write";

using enum BodyKind;
using AP = AttachPolicy;

// One row per command, in the order of the command tree.
constexpr std::array kCommands = {
    CommandSpec{"membership", kRead, none, AP::none, run_membership},
    CommandSpec{"auth status", kRead, none, AP::none, run_auth_status},
    CommandSpec{"repo list", kRead, none, AP::none, run_repo_list},
    CommandSpec{"repo create", kWrite, none, AP::none, run_repo_create},
    CommandSpec{"issue labels", kRead, none, AP::none, run_issue_labels},
    CommandSpec{"issue create-label", kWrite, none, AP::none, run_issue_create_label},
    CommandSpec{"issue edit", kWrite, none, AP::none, run_issue_edit},
    CommandSpec{"issue edit-comment", kWrite, none, AP::none, run_issue_edit_comment},
    CommandSpec{"issue list", kRead, none, AP::none, run_issue_list},
    CommandSpec{"issue view", kRead, none, AP::none, run_issue_view},
    CommandSpec{"issue create", kWrite, text, AP::always, run_issue_create},
    CommandSpec{"issue comment", kWrite, optional, AP::always, run_issue_comment},
    CommandSpec{"issue close", kWrite, none, AP::none, run_issue_close},
    CommandSpec{"issue reopen", kWrite, none, AP::none, run_issue_reopen},
    CommandSpec{"pr diff", kRead, none, AP::none, nullptr},
    CommandSpec{"pr transition", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr edit-comment", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr review", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr merge", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr edit", kWrite, optional, AP::when_given, nullptr},
    CommandSpec{"pr list", kRead, none, AP::none, nullptr},
    CommandSpec{"pr view", kRead, none, AP::none, nullptr},
    CommandSpec{"pr reviews", kRead, none, AP::none, nullptr},
    CommandSpec{"pr reply", kWrite, optional, AP::always, nullptr},
    CommandSpec{"pr resolve", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr unresolve", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr request-review", kWrite, none, AP::none, nullptr},
    CommandSpec{"pr create", kWrite, text, AP::always, nullptr},
    CommandSpec{"pr checks", kRead, none, AP::none, nullptr},
    CommandSpec{"run list", kRead, none, AP::none, nullptr},
    CommandSpec{"run view", kRead, none, AP::none, nullptr},
    CommandSpec{"run logs", kRead, none, AP::none, nullptr},
    CommandSpec{"import list", kRead, none, AP::none, run_import_list},
    CommandSpec{"import start", kWrite, none, AP::none, run_import_start},
};

}  // namespace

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
