/*
 * Builds the command table at compile time, one row per command record, pairing the record's index
 * with its credential scope, body input, attachment policy and handler. A static_assert proves
 * that row i belongs to record i, which lets find_command index the array directly by the parsed
 * command's record index. HandlerContext's two methods only pass the run's config to the client
 * source. command_fields visits the two-level command variant and hands back pointers to whichever
 * repository, attach and body fields the chosen record has.
 */
#include "commands/table.h"

#include <array>
#include <cstddef>
#include <type_traits>
#include <variant>

#include "commands/handlers.h"
#include "service/config.h"
#include "service/credentials.h"

namespace plx::commands {

namespace {

using service::kRepoRead;
using service::kRepoWrite;

using enum BodyInput;
using AP = AttachPolicy;

// The row of the command whose handler is F.
template <auto F>
constexpr CommandRow row(service::CredentialScope scope, BodyInput body, AttachPolicy attach) {
  // The record index comes from the type of the record that F takes, so a row cannot name one
  // record while holding the handler of another.
  return CommandRow{cli::kRecordIndex<HandlerRecord<F>>, scope, body, attach, handler<F>};
}

// One row per command record, in the order of the records.
constexpr std::array kCommands = {
    row<run_membership>(kRepoRead, none, AP::none),
    row<run_auth_status>(kRepoRead, none, AP::none),
    row<run_repo_list>(kRepoRead, none, AP::none),
    row<run_repo_create>(kRepoWrite, none, AP::none),
    row<run_issue_labels>(kRepoRead, none, AP::none),
    row<run_issue_create_label>(kRepoWrite, none, AP::none),
    row<run_issue_edit>(kRepoWrite, none, AP::none),
    row<run_issue_edit_comment>(kRepoWrite, none, AP::none),
    row<run_issue_list>(kRepoRead, none, AP::none),
    row<run_issue_view>(kRepoRead, none, AP::none),
    row<run_issue_create>(kRepoWrite, text, AP::always),
    row<run_issue_comment>(kRepoWrite, optional, AP::always),
    row<run_issue_close>(kRepoWrite, none, AP::none),
    row<run_issue_reopen>(kRepoWrite, none, AP::none),
    row<run_pr_diff>(kRepoRead, none, AP::none),
    row<run_pr_transition>(kRepoWrite, none, AP::none),
    row<run_pr_edit_comment>(kRepoWrite, none, AP::none),
    row<run_pr_review>(kRepoWrite, none, AP::none),
    row<run_pr_merge>(kRepoWrite, none, AP::none),
    row<run_pr_edit>(kRepoWrite, optional, AP::when_given),
    row<run_pr_list>(kRepoRead, none, AP::none),
    row<run_pr_view>(kRepoRead, none, AP::none),
    row<run_pr_reviews>(kRepoRead, none, AP::none),
    row<run_pr_reply>(kRepoWrite, optional, AP::always),
    row<run_pr_resolve>(kRepoWrite, none, AP::none),
    row<run_pr_unresolve>(kRepoWrite, none, AP::none),
    row<run_pr_request_review>(kRepoWrite, none, AP::none),
    row<run_pr_create>(kRepoWrite, text, AP::always),
    row<run_pr_checks>(kRepoRead, none, AP::none),
    row<run_run_list>(kRepoRead, none, AP::none),
    row<run_run_view>(kRepoRead, none, AP::none),
    row<run_run_logs>(kRepoRead, none, AP::none),
    row<run_import_list>(kRepoRead, none, AP::none),
    row<run_import_start>(kRepoWrite, none, AP::none),
};

// Checks both the count and each position: swapping two rows leaves the count right but puts a
// wrong index at both places, so it fails.
constexpr bool one_row_per_record_in_order() {
  if (kCommands.size() != cli::kRecordCount) return false;
  for (std::size_t i = 0; i < kCommands.size(); ++i) {
    if (kCommands[i].record != i) return false;
  }
  return true;
}
// find_command depends on this check, since it indexes kCommands without testing the bounds.
static_assert(one_row_per_record_in_order(),
              "the command table needs exactly one row for each command record, in the order of cli::Commands");

}  // namespace

// True only when the config holds a token; it says nothing about whether that token is valid.
bool HandlerContext::token() const { return config.token.has_value(); }

// Each call asks the client source again, with the run's config and the given scope.
Result<api::ApiClient> HandlerContext::client_for(service::CredentialScope scope) const {
  return clients.client_for_scope(config, scope);
}

std::span<const CommandRow> command_table() { return kCommands; }

// Record i sits at position i, so the record index is also the row's position.
const CommandRow& find_command(const cli::Commands& command) { return kCommands[cli::record_index(command)]; }

CommandFields command_fields(cli::Commands& command) {
  CommandFields fields;
  // Each requires-expression is settled at compile time, so a record without a field leaves its
  // pointer null.
  const auto leaf = [&](auto& args) {
    if constexpr (requires { args.repository; }) fields.repository = &args.repository;
    if constexpr (requires { args.attach; }) fields.attach = &args.attach;
    if constexpr (requires { args.body; }) {
      // A plain string body belongs to the text input; any other body type, such as an optional
      // string, goes to optional_body.
      if constexpr (std::is_same_v<std::decay_t<decltype(args.body)>, std::string>) {
        fields.body = &args.body;
      } else {
        fields.optional_body = &args.body;
      }
    }
  };
  // Group alternatives with no nested command member add no fields, so every pointer stays null.
  std::visit(
      [&](auto& top) {
        if constexpr (requires { top.command; }) std::visit(leaf, top.command);
      },
      command);
  return fields;
}

}  // namespace plx::commands
