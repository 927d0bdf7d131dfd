#pragma once

#include <string>
#include <string_view>

namespace plx::update {

// The name of the status file that records the outcome of the latest update attempt.
inline constexpr std::string_view kStatusFileName = ".pellix-update-status";

// The permission bits of the status file: anyone may read it.
inline constexpr unsigned kStatusFileMode = 0644;

// Replaces the status file in `directory` (the current directory when empty)
// with `message` and a line break, in one rename, so that a reader never sees a
// half-written status: the text goes first to ".pellix-update-status-{pid}"
// beside it, always a file created anew; whatever held that name before is
// removed, never opened. When the creation fails twice, or writing or renaming
// fails, no temporary file is left and nothing is reported.
void record_status(const std::string& directory, long pid, std::string_view message);

}  // namespace plx::update
