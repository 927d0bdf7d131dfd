#pragma once

// Requests to end the program (SIGTERM, SIGINT, SIGHUP) held back for a while,
// so that a long step can notice one, undo what it has started and then end
// the program as the signal asked.

#include <csignal>

namespace plx::platform {

// While a value exists, the three signals only raise a flag; one that this
// process ignores (under nohup, say) stays ignored. One value at a time.
class TerminationSignals {
 public:
  TerminationSignals();
  // Puts back what each signal did before.
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Non-zero once one of them has arrived: the number of the first. Polling
  // loops and transfers look at it to stop early.
  const volatile std::sig_atomic_t* flag() const;

  // The number of the signal that has arrived, 0 when none has.
  int caught() const;

  // When a signal has arrived, ends the process by it as if it had never been
  // caught: its default action is put back and the signal raised again.
  // Returns when none has arrived.
  void end_if_caught() const;

 private:
  struct sigaction previous_[3];
};

}  // namespace plx::platform
