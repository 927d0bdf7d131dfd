#include "platform/signals.h"

#include <unistd.h>

namespace plx::platform {

namespace {

constexpr int kTerminationSignals[3] = {SIGTERM, SIGINT, SIGHUP};

volatile std::sig_atomic_t termination_requested = 0;

extern "C" void note_termination(int signal_number) {
  if (termination_requested == 0) termination_requested = signal_number;
}

}  // namespace

TerminationSignals::TerminationSignals() {
  termination_requested = 0;
  struct sigaction catching {};
  catching.sa_handler = note_termination;
  // No SA_RESTART: a blocking wait returns early, and its caller looks at the flag.
  catching.sa_flags = 0;
  sigemptyset(&catching.sa_mask);
  for (int signal_number : kTerminationSignals) sigaddset(&catching.sa_mask, signal_number);
  for (int i = 0; i < 3; ++i) {
    ::sigaction(kTerminationSignals[i], nullptr, &previous_[i]);
    if (previous_[i].sa_handler != SIG_IGN) ::sigaction(kTerminationSignals[i], &catching, nullptr);
  }
}

TerminationSignals::~TerminationSignals() {
  for (int i = 0; i < 3; ++i) ::sigaction(kTerminationSignals[i], &previous_[i], nullptr);
}

const volatile std::sig_atomic_t* TerminationSignals::flag() const { return &termination_requested; }

int TerminationSignals::caught() const { return termination_requested; }

void TerminationSignals::end_if_caught() const {
  const int signal_number = termination_requested;
  if (signal_number == 0) return;
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  ::sigaction(signal_number, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal_number);
  // Not reached: the default action of each of them ends the process.
  ::_exit(128 + signal_number);
}

}  // namespace plx::platform
