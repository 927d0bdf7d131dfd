#pragma once

// Waiting between attempts. The program really waits; tests put a sleeper in
// its place that records the pauses and returns at once.

#include <chrono>
#include <thread>

namespace plx::commands {

class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void pause(std::chrono::milliseconds duration) = 0;
};

// Blocks the one thread for the whole duration.
class SystemSleeper final : public Sleeper {
 public:
  void pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

// The program's sleeper.
inline Sleeper& system_sleeper() {
  static SystemSleeper sleeper;
  return sleeper;
}

}  // namespace plx::commands
