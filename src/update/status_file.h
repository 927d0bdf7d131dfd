#pragma once

#include <string>
#include <string_view>

namespace plx::update {

// The name of the status file that records the outcome of the latest update attempt.
inline constexpr std::string_view kStatusFileName = ".pellix-update-status";

// Replaces the status file in `directory` with `message` and a line break, in
// one rename, so that a reader never sees a half-written status: the text goes
// first to ".pellix-update-status-{pid}" beside it. When writing or renaming
// fails, that temporary file is removed; nothing is reported.
void record_status(const std::string& directory, long pid, std::string_view message);

}  // namespace plx::update
