#include "cli/cli.h"
#include "cli/tree.h"

namespace plx::cli {

std::string_view to_string(ListState value) { return value == ListState::Open ? "open" : "all"; }

std::string_view to_string(Visibility value) { return value == Visibility::Private ? "private" : "public"; }

std::string_view to_string(MergeStrategy value) { return value == MergeStrategy::Merge ? "merge" : "squash"; }

std::string command_path(const Commands& command) {
  // The variants of Commands and of every subcommand enumeration are declared
  // in the tree's order, so a variant's index is its subcommand's position.
  const CommandSpec root = build_cli_command([](std::string_view) { return std::nullopt; });
  const CommandSpec& top = root.subcommands.at(command.index());
  const size_t sub = std::visit(
      [](const auto& args) -> size_t {
        if constexpr (requires { args.command.index(); }) {
          return args.command.index();
        } else {
          return static_cast<size_t>(-1);
        }
      },
      command);
  if (sub == static_cast<size_t>(-1)) return top.name;
  return top.name + " " + top.subcommands.at(sub).name;
}

}  // namespace plx::cli
