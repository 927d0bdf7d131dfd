#pragma once

// The command tree as data: every command, subcommand, option and positional
// value with its forms, value kind, rules and help text, in declaration order,
// and for each argument the field of its command's record that it fills. The
// generic parser (parser.h) walks the arguments against it and renders help,
// usage lines and usage errors from it; the filler (fill.h) reads the matches
// into the records through it; nothing else describes the command line.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/values.h"

namespace plx::cli {

enum class ValueKind {
  Text,           // any UTF-8 text, the empty text included
  Path,           // any non-empty text, kept as given
  NonZeroU64,     // 1..=18446744073709551615
  U16,            // 0..=65535
  I64,            // the whole signed 64-bit range
  Flag,           // no value: present gives true
  Choice,         // one text of a fixed list (held as text)
  ListState,      // a value enumeration
  Visibility,     // a value enumeration
  MergeStrategy,  // a value enumeration
  Help,           // the -h/--help flag every command has
  Version,        // the -V/--version flag of the top level
};

// The field of its command's record that an argument fills (fill.h binds
// it): `field` finds it in a record; `read` reads the argument's values into it
// (one per occurrence, in order; none when it was not matched) as the field's
// type says, and gives the fault when they do not fit: a fault of the tree,
// never of the command line.
struct FieldBinding {
  void* (*field)(void* record) = nullptr;
  std::optional<std::string> (*read)(void* field, const std::vector<Value>& values) = nullptr;
  bool needs_value = false;  // the field holds exactly one value (neither optional nor a list)
};

struct ArgSpec {
  std::string id;                                // its name in the matches; gives the long form and value name
  bool positional = false;                       // positional value (else an option or flag)
  std::string long_name;                         // option: long form without "--"
  char short_name = 0;                           // option: short form, 0 when none
  std::string value_name;                        // shown in angle brackets; empty for flags
  ValueKind kind = ValueKind::Text;              // how the raw text is read
  std::vector<std::string> choices;              // possible values (Choice and enumerations), in order
  std::optional<std::string> help;               // help text, when it has one
  std::optional<std::string> env_name;           // environment fallback variable
  std::optional<std::string> env_value;          // that variable's value when the tree was built
  std::optional<std::string> default_value;      // default, as text that goes through the same checks
  bool required = false;                         // must be given
  std::vector<std::string> required_unless_any;  // required unless one of these ids is given
  bool repeatable = false;                       // option that may repeat; values are appended
  bool multiple = false;                         // positional that takes one or more values
  bool global = false;                           // accepted at every level below its declaration
  FieldBinding field;                            // the field of the command's record it fills; unset: none

  bool takes_value() const { return kind != ValueKind::Flag && kind != ValueKind::Help && kind != ValueKind::Version; }
  // The argument as help and errors show it: "--ssh-port <SSH_PORT>", "--draft", "<REPOSITORY>", "<USERNAMES>...".
  std::string display() const;
};

struct CommandSpec {
  std::string name;                      // the command's word
  std::optional<std::string> about;      // about text, when it has one
  std::optional<std::string> version;    // version text; the command gets -V/--version
  std::vector<ArgSpec> args;             // in declaration order
  std::vector<CommandSpec> subcommands;  // in declaration order
  bool subcommand_required = false;      // a subcommand must follow
  bool help_when_empty = false;          // given nothing of its own level: print help instead of parsing
  bool is_help_subcommand = false;       // the generated `help` subcommand
  std::optional<std::size_t> record;     // a command that runs: the number of the record it fills (cli.h)

  const ArgSpec* find_arg(std::string_view id) const;
  const ArgSpec* find_long(std::string_view long_name) const;
  const ArgSpec* find_short(char short_name) const;
  const CommandSpec* find_subcommand(std::string_view name) const;
};

// The complete tree with everything the parser adds: -h/--help everywhere,
// -V/--version on the top level, a `help` subcommand in every command that has
// subcommands, and the global options copied into every command below the top.
// Environment values are read through `env` now, once.
CommandSpec build_cli_command(const platform::EnvLookup& env);

}  // namespace plx::cli
