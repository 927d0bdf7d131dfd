#pragma once

// An output that keeps what a command writes, in place of the process streams.

#include <string>
#include <string_view>

#include "commands/output.h"

namespace plx::testing {

// Keeps what a command writes.
class CapturedOutput final : public commands::Output {
 public:
  void write_out(std::string_view text) override {
    out += text;
    ++out_writes;
  }
  void write_err(std::string_view text) override { err += text; }

  std::string out;
  std::string err;
  int out_writes = 0;
};

}  // namespace plx::testing
