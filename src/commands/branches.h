#pragma once

// The command branches, one file per family. Each takes the parsed command
// (its variant is the one its table row names) and the branch context.

#include <type_traits>
#include <variant>

#include "commands/table.h"
#include "platform/console.h"

namespace plx::commands {

// Account, repository and import commands (account.cpp).
Status<> run_membership(cli::Commands& command, BranchContext& context);
Status<> run_auth_status(cli::Commands& command, BranchContext& context);
Status<> run_repo_list(cli::Commands& command, BranchContext& context);
Status<> run_repo_create(cli::Commands& command, BranchContext& context);
Status<> run_import_list(cli::Commands& command, BranchContext& context);
Status<> run_import_start(cli::Commands& command, BranchContext& context);

// Label commands (labels.cpp).
Status<> run_issue_labels(cli::Commands& command, BranchContext& context);
Status<> run_issue_create_label(cli::Commands& command, BranchContext& context);

// Issue commands (issues.cpp).
Status<> run_issue_list(cli::Commands& command, BranchContext& context);
Status<> run_issue_view(cli::Commands& command, BranchContext& context);
Status<> run_issue_create(cli::Commands& command, BranchContext& context);
Status<> run_issue_comment(cli::Commands& command, BranchContext& context);
Status<> run_issue_close(cli::Commands& command, BranchContext& context);
Status<> run_issue_reopen(cli::Commands& command, BranchContext& context);

// Issue edits from JSON input (issue_edits.cpp).
Status<> run_issue_edit(cli::Commands& command, BranchContext& context);
Status<> run_issue_edit_comment(cli::Commands& command, BranchContext& context);

// The argument record of `command`, whose variant the caller knows from the
// table row: the command itself for `membership`, else the subcommand record.
template <class T>
T& args_of(cli::Commands& command) {
  if constexpr (std::is_same_v<T, cli::Membership>) {
    return std::get<cli::Membership>(command);
  } else {
    T* found = nullptr;
    std::visit(
        [&](auto& top) {
          if constexpr (requires { top.command; }) {
            std::visit(
                [&](auto& leaf) {
                  if constexpr (std::is_same_v<std::decay_t<decltype(leaf)>, T>) found = &leaf;
                },
                top.command);
          }
        },
        command);
    if (found == nullptr) platform::internal_failure("command record does not match its table row");
    return *found;
  }
}

}  // namespace plx::commands
