#pragma once

// Test doubles for running commands in-process: the fake service
// (support/fake_service.h) and a sleeper that does not wait.

#include <chrono>
#include <cstddef>
#include <vector>

#include "commands/sleeper.h"
#include "support/fake_service.h"

namespace plx::testing {

// Records each pause, with the number of requests made before it, instead of
// waiting.
class RecordingSleeper final : public commands::Sleeper {
 public:
  struct Pause {
    std::chrono::milliseconds duration;
    std::size_t requests_before;
    bool operator==(const Pause&) const = default;
  };

  explicit RecordingSleeper(const FakeService& service) : service_(service) {}
  void pause(std::chrono::milliseconds duration) override { pauses.push_back({duration, service_.received.size()}); }

  std::vector<Pause> pauses;

 private:
  const FakeService& service_;
};

}  // namespace plx::testing
