/*
 * Gives each command-line enumeration its word, and numbers a parsed command's record across the
 * whole Commands variant. Record numbers are offsets fixed at compile time plus the index of the
 * subcommand held.
 */
#include "cli/cli.h"

#include <array>

namespace plx::cli {

// Each enumeration has two values, so any value other than the first gives the second word.
std::string_view to_string(ListState value) { return value == ListState::Open ? "open" : "all"; }

std::string_view to_string(Visibility value) { return value == Visibility::Private ? "private" : "public"; }

std::string_view to_string(MergeStrategy value) { return value == MergeStrategy::Merge ? "merge" : "squash"; }

namespace {

// The number of the first record of each alternative of Commands.
template <class... G>
constexpr auto first_records(std::type_identity<std::variant<G...>>) {
  // first[g] is the number of records in all earlier groups. Membership, AuthArgs and RepoArgs
  // hold 1, 1 and 2 records, so IssueArgs starts at 4.
  std::array<std::size_t, sizeof...(G)> first{};
  std::size_t next = 0;
  std::size_t i = 0;
  ((first[i++] = next, next += detail::records_in<G>()), ...);
  return first;
}

constexpr auto kFirstRecord = first_records(std::type_identity<Commands>{});

}  // namespace

std::size_t record_index(const Commands& command) {
  // A group adds its inner variant's index, and a command with no subcommands adds 0. For example,
  // IssueView in IssueArgs is 4 + 5 = 9.
  return kFirstRecord[command.index()] + std::visit(
                                             [](const auto& held) -> std::size_t {
                                               if constexpr (requires { held.command.index(); }) {
                                                 return held.command.index();
                                               } else {
                                                 return 0;
                                               }
                                             },
                                             command);
}

}  // namespace plx::cli
