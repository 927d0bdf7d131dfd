#pragma once

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"

namespace plx::cli {

using Env = std::map<std::string, std::string>;

// Parses `plx WORDS...` with exactly the environment `env`.
inline ParseOutcome parse(const std::vector<std::string>& words, const Env& env = {},
                          const std::string& program = "plx") {
  std::vector<std::string> args{program};
  args.insert(args.end(), words.begin(), words.end());
  return parse_arguments(args, [&env](std::string_view name) -> std::optional<std::string> {
    auto it = env.find(std::string(name));
    if (it == env.end()) return std::nullopt;
    return it->second;
  });
}

inline void PrintTo(const Cli& cli, std::ostream* os) {
  *os << "Cli{command " << command_path(cli.command) << ", host '" << cli.host << "', ssh_host "
      << cli.ssh_host.value_or("<none>") << ", ssh_port " << (cli.ssh_port ? std::to_string(*cli.ssh_port) : "<none>")
      << ", request_id " << cli.request_id.value_or("<none>") << ", body_file " << cli.body_file.value_or("<none>")
      << "}";
}

inline void PrintTo(const ParseExit& exit, std::ostream* os) {
  *os << "exit " << exit.status << " on " << (exit.stream == ParseExit::Stream::Stdout ? "stdout" : "stderr") << ":\n"
      << exit.text;
}

inline void PrintTo(const ParseOutcome& outcome, std::ostream* os) {
  if (auto* cli = std::get_if<Cli>(&outcome)) return PrintTo(*cli, os);
  PrintTo(std::get<ParseExit>(outcome), os);
}

}  // namespace plx::cli
