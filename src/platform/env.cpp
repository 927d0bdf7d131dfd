/*
 * Reads environment variables through getenv and keeps the process arguments in a function-local
 * static vector that set_process_args fills and process_args returns.
 */
#include "platform/env.h"

#include <cstdlib>

namespace plx::platform {

std::optional<std::string> get_env(std::string_view name) {
  // getenv needs a NUL-terminated name, which a string_view does not promise, hence the copy.
  const char* value = std::getenv(std::string(name).c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

const EnvLookup& process_env() {
  // Built on the first call; every caller gets a reference to the same lookup.
  static const EnvLookup lookup = [](std::string_view name) { return get_env(name); };
  return lookup;
}

namespace {
std::vector<std::string>& args_storage() {
  static std::vector<std::string> args;
  return args;
}
}  // namespace

void set_process_args(int argc, char** argv) {
  auto& args = args_storage();
  args.assign(argv, argv + argc);
}

const std::vector<std::string>& process_args() { return args_storage(); }

}  // namespace plx::platform
