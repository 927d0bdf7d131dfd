#pragma once

// Where a run writes: the result document (standard output) and notices
// (standard error). The program writes straight to the process streams; tests
// capture what a command writes (tests/commands/fakes.h).

#include <string>
#include <string_view>

#include "platform/console.h"

namespace plx::commands {

class Output {
 public:
  virtual ~Output() = default;
  // The result document, written whole in one call.
  virtual void write_out(std::string_view text) = 0;
  // A notice for the user (the image-upload notice).
  virtual void write_err(std::string_view text) = 0;
};

// The process's standard output and standard error. A failed write ends the
// process as an internal failure (status 101).
class ProcessOutput final : public Output {
 public:
  void write_out(std::string_view text) override { platform::write_stdout(text); }
  void write_err(std::string_view text) override { platform::write_stderr(text); }
};

}  // namespace plx::commands
