/*
 * Splits and joins paths by string work alone, never touching the file system.
 */
#include "platform/paths.h"

namespace plx::platform {

std::string directory_of(std::string_view path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // A slash only at the start, as in "/etc", leaves the root, while "a/b/" gives "a/b".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string join_path(std::string_view directory, std::string_view name) {
  std::string out(directory.empty() ? std::string_view(".") : directory);
  if (!out.ends_with('/')) out += '/';
  out += name;
  return out;
}

}  // namespace plx::platform
