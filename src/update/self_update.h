#pragma once

// The self-update routine behind the hidden first argument "__self-update":
// it asks the update source for its manifest, and when that names a newer
// version it downloads this platform's build, checks its SHA-256 digest, tries
// it out with "--version" and only then renames it over the executable. The
// outcome goes to the status file; the installed program is touched by the
// final rename alone, and no temporary file outlives a failed attempt.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/failure.h"

namespace plx::update {

// The limits of one attempt.
struct UpdateLimits {
  std::size_t manifest_bytes = 65'536;
  std::chrono::milliseconds manifest_time{5'000};
  std::size_t build_bytes = 67'108'864;
  std::chrono::milliseconds build_time{300'000};
  std::chrono::milliseconds trial_time{5'000};
  // A build that prints more than this on "--version" does not report its version.
  std::size_t trial_output_bytes = 4'096;
};

struct UpdateInputs {
  std::string base_url;  // the update source; empty: there is none
  std::string current_version;
  std::string platform;    // the key under "binaries", and the end of the build's name
  std::string executable;  // the running executable: the new build replaces it
  std::string status_dir;  // holds the status file
  long pid = 0;            // names the temporary files
  UpdateLimits limits;
};

inline constexpr std::string_view kUpdateCompleted = "Update check completed.";
inline constexpr std::string_view kUpdateUnavailable = "Update unavailable; the existing CLI is unchanged: ";

// Runs one update attempt with `inputs` and records its outcome in the status
// file; returns that outcome. Without an update source it returns at once,
// touching neither the network nor any file. SIGTERM, SIGINT or SIGHUP during
// the attempt stops it: the trial and everything it started are killed, the
// temporary files removed, and the process ends by that signal without
// recording a status; the executable is left as it was.
Status<> self_update(const UpdateInputs& inputs);

// The same with the settings this program was built with, the running
// executable and this process.
Status<> self_update();

}  // namespace plx::update
