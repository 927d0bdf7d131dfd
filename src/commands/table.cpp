#include "commands/table.h"

#include <array>
#include <type_traits>
#include <variant>

#include "commands/handlers.h"
#include "platform/console.h"
#include "service/config.h"
#include "service/credentials.h"

namespace plx::commands {

namespace {

using service::kRepoRead;
using service::kRepoWrite;

using enum BodyInput;
using AP = AttachPolicy;

// One row per command, in the order of the command tree.
constexpr std::array kCommands = {
    CommandRow{"membership", kRepoRead, none, AP::none, handler<run_membership>},
    CommandRow{"auth status", kRepoRead, none, AP::none, handler<run_auth_status>},
    CommandRow{"repo list", kRepoRead, none, AP::none, handler<run_repo_list>},
    CommandRow{"repo create", kRepoWrite, none, AP::none, handler<run_repo_create>},
    CommandRow{"issue labels", kRepoRead, none, AP::none, handler<run_issue_labels>},
    CommandRow{"issue create-label", kRepoWrite, none, AP::none, handler<run_issue_create_label>},
    CommandRow{"issue edit", kRepoWrite, none, AP::none, handler<run_issue_edit>},
    CommandRow{"issue edit-comment", kRepoWrite, none, AP::none, handler<run_issue_edit_comment>},
    CommandRow{"issue list", kRepoRead, none, AP::none, handler<run_issue_list>},
    CommandRow{"issue view", kRepoRead, none, AP::none, handler<run_issue_view>},
    CommandRow{"issue create", kRepoWrite, text, AP::always, handler<run_issue_create>},
    CommandRow{"issue comment", kRepoWrite, optional, AP::always, handler<run_issue_comment>},
    CommandRow{"issue close", kRepoWrite, none, AP::none, handler<run_issue_close>},
    CommandRow{"issue reopen", kRepoWrite, none, AP::none, handler<run_issue_reopen>},
    CommandRow{"pr diff", kRepoRead, none, AP::none, handler<run_pr_diff>},
    CommandRow{"pr transition", kRepoWrite, none, AP::none, handler<run_pr_transition>},
    CommandRow{"pr edit-comment", kRepoWrite, none, AP::none, handler<run_pr_edit_comment>},
    CommandRow{"pr review", kRepoWrite, none, AP::none, handler<run_pr_review>},
    CommandRow{"pr merge", kRepoWrite, none, AP::none, handler<run_pr_merge>},
    CommandRow{"pr edit", kRepoWrite, optional, AP::when_given, handler<run_pr_edit>},
    CommandRow{"pr list", kRepoRead, none, AP::none, handler<run_pr_list>},
    CommandRow{"pr view", kRepoRead, none, AP::none, handler<run_pr_view>},
    CommandRow{"pr reviews", kRepoRead, none, AP::none, handler<run_pr_reviews>},
    CommandRow{"pr reply", kRepoWrite, optional, AP::always, handler<run_pr_reply>},
    CommandRow{"pr resolve", kRepoWrite, none, AP::none, handler<run_pr_resolve>},
    CommandRow{"pr unresolve", kRepoWrite, none, AP::none, handler<run_pr_unresolve>},
    CommandRow{"pr request-review", kRepoWrite, none, AP::none, handler<run_pr_request_review>},
    CommandRow{"pr create", kRepoWrite, text, AP::always, handler<run_pr_create>},
    CommandRow{"pr checks", kRepoRead, none, AP::none, handler<run_pr_checks>},
    CommandRow{"run list", kRepoRead, none, AP::none, handler<run_run_list>},
    CommandRow{"run view", kRepoRead, none, AP::none, handler<run_run_view>},
    CommandRow{"run logs", kRepoRead, none, AP::none, handler<run_run_logs>},
    CommandRow{"import list", kRepoRead, none, AP::none, handler<run_import_list>},
    CommandRow{"import start", kRepoWrite, none, AP::none, handler<run_import_start>},
};

}  // namespace

bool HandlerContext::token() const { return config.token.has_value(); }

Result<api::ApiClient> HandlerContext::client_for(service::CredentialScope scope) const {
  return clients.client_for_scope(config, scope);
}

std::span<const CommandRow> command_table() { return kCommands; }

const CommandRow& find_command(const cli::Commands& command) {
  const std::string path = cli::command_path(command);
  for (const CommandRow& row : kCommands) {
    if (row.path == path) return row;
  }
  platform::internal_failure("no table row for command " + path);
}

CommandFields command_fields(cli::Commands& command) {
  CommandFields fields;
  const auto leaf = [&](auto& args) {
    if constexpr (requires { args.repository; }) fields.repository = &args.repository;
    if constexpr (requires { args.attach; }) fields.attach = &args.attach;
    if constexpr (requires { args.body; }) {
      if constexpr (std::is_same_v<std::decay_t<decltype(args.body)>, std::string>) {
        fields.body = &args.body;
      } else {
        fields.optional_body = &args.body;
      }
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
