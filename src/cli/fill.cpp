#include "cli/fill.h"

namespace plx::cli {

namespace {

const std::vector<Value> kNoValues;

}  // namespace

std::string wrong_value_type(const Value& value, const Value& wanted) {
  return "a value of type " + std::string(value_type_name(value)) + " where its field takes " +
         std::string(value_type_name(wanted));
}

std::optional<std::string> fill_fields(void* record, const std::vector<ArgSpec>& args, const Matches& matches) {
  for (const ArgSpec& arg : args) {
    if (!arg.fill) continue;
    const auto matched = matches.args.find(arg.id);
    if (auto fault = arg.fill(record, matched == matches.args.end() ? kNoValues : matched->second.values)) {
      return "'" + arg.id + "': " + *fault;
    }
  }
  return std::nullopt;
}

std::variant<Cli, ParseExit> fill_cli(const Matches& matches, const CommandSpec& root) {
  auto internal = [](const std::string& fault) {
    return ParseExit{"internal error: the matches do not fit the command tree: " + fault + "\n",
                     ParseExit::Stream::Stderr, 101};
  };
  Cli cli;
  if (auto fault = fill_fields(&cli, root.args, matches)) return internal(*fault);
  // Down to the command that runs; its record holds the rest.
  const CommandSpec* command = &root;
  const Matches* level = &matches;
  do {
    if (!level->subcommand) return internal("no subcommand below '" + command->name + "'");
    const CommandSpec* sub = command->find_subcommand(level->subcommand_name);
    if (!sub) return internal("no subcommand '" + level->subcommand_name + "' below '" + command->name + "'");
    command = sub;
    level = level->subcommand.get();
  } while (!command->make);
  if (auto fault = command->make(*command, *level, cli.command)) return internal(*fault);
  return cli;
}

}  // namespace plx::cli
