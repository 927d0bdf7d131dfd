#pragma once

// Writing and replacing files. Failures carry the system's reason text alone
// ("File exists", "No such file or directory"); callers add their own context.

#include <string>
#include <string_view>

#include "platform/failure.h"

namespace plx::platform {

// The permission bits (read, write and execute for owner, group and others) of
// the file at `path`, links followed.
Result<unsigned> permission_bits(const std::string& path);

// Creates `path`, which must not exist yet, with exactly the permission bits
// `mode` (the umask does not narrow them), writes all of `bytes`, flushes them
// to the storage device and closes the file. When a step after the creation
// fails, the file is removed again before the failure is returned, so a failure
// never leaves a file behind.
Status<> create_new_file(const std::string& path, std::string_view bytes, unsigned mode);

// Creates or truncates `path` and writes all of `bytes` to it.
Status<> write_file(const std::string& path, std::string_view bytes);

// Gives `from` the name `to` in one step, replacing a file of that name.
Status<> rename_file(const std::string& from, const std::string& to);

// Removes the file at `path`.
Status<> remove_file(const std::string& path);

}  // namespace plx::platform
