#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plx::platform {

// The raw bytes of environment variable `name`, or nullopt when it is not set.
// An empty value is a set value.
std::optional<std::string> get_env(std::string_view name);

// Reads one environment variable like get_env. Code that reads the environment
// takes one of these, so tests can hand it a made-up environment.
using EnvLookup = std::function<std::optional<std::string>(std::string_view)>;

// The process environment as an EnvLookup (get_env).
const EnvLookup& process_env();

// The process arguments as the operating system gave them, the program path first.
// main() records them once with set_process_args before anything reads them.
void set_process_args(int argc, char** argv);
const std::vector<std::string>& process_args();

}  // namespace plx::platform
