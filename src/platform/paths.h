#pragma once

// Paths as plain text: the directory of a file and a name inside a directory.
// Nothing here looks at the file system.

#include <string>
#include <string_view>

namespace plx::platform {

// The directory part of `path`: everything before its last "/", "/" when that
// is its first character, "." when it has none.
std::string directory_of(std::string_view path);

// `name` inside `directory`, with one "/" between them (none is added after a
// directory that ends in one); an empty `directory` is the current one.
std::string join_path(std::string_view directory, std::string_view name);

}  // namespace plx::platform
