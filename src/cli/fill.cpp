/*
 * Builds a Cli from the parser's matches. It fills the top-level fields, then follows the
 * subcommand matches down the tree to the first command that has a record number. It puts a
 * default record of that number into cli.command through a table, then fills that record's fields.
 * Every fault means the matches and the tree disagree, so each one becomes status 101 instead of a
 * usage error.
 */
#include "cli/fill.h"

#include <array>
#include <type_traits>

namespace plx::cli {

namespace {

// An argument that was not matched reads this empty list: a required field reports "no value", and
// optional and list fields stay at their defaults.
const std::vector<Value> kNoValues;

// Puts a default record of type T into `command` and gives that record.
template <class T>
void* emplace_record(Commands& command) {
  // This replaces whatever cli.command held. For a group, the group record is made first, then its
  // inner alternative.
  auto& held = command.emplace<CommandOf<T>>();
  if constexpr (std::is_same_v<CommandOf<T>, T>) {
    return &held;
  } else {
    return &held.command.template emplace<T>();
  }
}

// emplace_record of each record, by its number.
constexpr auto kEmplace = [] {
  // Built at compile time with one entry per record number, so a tree's record number picks the
  // matching record type.
  std::array<void* (*)(Commands&), kRecordCount> emplace{};
  for_each_record([&]<class T>(std::type_identity<T>) { emplace[kRecordIndex<T>] = emplace_record<T>; });
  return emplace;
}();

}  // namespace

std::string wrong_value_type(const Value& value, const Value& wanted) {
  return "a value of type " + std::string(value_type_name(value)) + " where its field takes " +
         std::string(value_type_name(wanted));
}

std::optional<std::string> fill_fields(void* record, const std::vector<ArgSpec>& args, const Matches& matches) {
  for (const ArgSpec& arg : args) {
    // An argument with no bound field has nothing to fill.
    if (!arg.field.field) continue;
    const auto matched = matches.args.find(arg.id);
    const std::vector<Value>& values = matched == matches.args.end() ? kNoValues : matched->second.values;
    if (auto fault = arg.field.read(arg.field.field(record), values)) {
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
  // The root itself has no record, so at least one level is always descended. Group commands such
  // as `issue` have no record either, so the walk goes on to their subcommand.
  do {
    if (!level->subcommand) return internal("no subcommand below '" + command->name + "'");
    const CommandSpec* sub = command->find_subcommand(level->subcommand_name);
    if (!sub) return internal("no subcommand '" + level->subcommand_name + "' below '" + command->name + "'");
    command = sub;
    level = level->subcommand.get();
  } while (!command->record);
  // This guards the table index against a record number that the tree declares but the table does
  // not have.
  if (*command->record >= kEmplace.size()) return internal("no record number " + std::to_string(*command->record));
  // The pointer goes into cli.command, which stays unchanged until the record's fields are filled.
  void* record = kEmplace[*command->record](cli.command);
  if (auto fault = fill_fields(record, command->args, *level)) return internal(*fault);
  return cli;
}

}  // namespace plx::cli
