#pragma once

#include <string_view>

namespace plx::platform {

// Writes all of `text` to standard output / standard error with no buffering of
// our own. A failed or short write (for example a closed pipe) is an internal
// failure: the process reports it on standard error (when it still can) and
// ends with status 101. SIGPIPE never kills the process.
void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

// Writes all of `bytes` to the open descriptor `fd`, going on after an
// interrupted or partial write. Returns 0, or the errno of the failed write
// (EIO for a write that took nothing without saying why).
int write_all(int fd, std::string_view bytes);

// Ends the process as an internal failure: "{message}" on standard error, status 101.
[[noreturn]] void internal_failure(std::string_view message);

// Ignores SIGPIPE so that a closed pipe shows up as a failed write. Called once at start-up.
void ignore_sigpipe();

}  // namespace plx::platform
