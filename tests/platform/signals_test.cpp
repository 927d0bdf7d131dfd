#include "platform/signals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace plx::platform {
namespace {

// The handler currently set for `signal_number`.
void (*handler_of(int signal_number))(int) {
  struct sigaction current {};
  ::sigaction(signal_number, nullptr, &current);
  return current.sa_handler;
}

TEST(TerminationSignals, OnlyRaiseTheFlagWhileHeldAndArePutBackAfter) {
  const struct {
    int first;
    int second;
  } cases[] = {{SIGTERM, SIGINT}, {SIGINT, SIGHUP}, {SIGHUP, SIGTERM}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    {
      const TerminationSignals signals;
      EXPECT_EQ(signals.caught(), 0);
      signals.end_if_caught();  // returns: nothing has arrived
      ASSERT_EQ(::raise(c.first), 0);  // would end the test without the handler
      EXPECT_EQ(signals.caught(), c.first);
      EXPECT_EQ(*signals.flag(), c.first);
      // A second signal does not hide the first.
      ASSERT_EQ(::raise(c.second), 0);
      EXPECT_EQ(signals.caught(), c.first);
    }
    for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(handler_of(signal_number), SIG_DFL);
  }
}

TEST(TerminationSignals, AnIgnoredSignalStaysIgnored) {
  // As under nohup.
  ::signal(SIGHUP, SIG_IGN);
  {
    const TerminationSignals signals;
    EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
    ASSERT_EQ(::raise(SIGHUP), 0);
    EXPECT_EQ(signals.caught(), 0);
  }
  EXPECT_EQ(handler_of(SIGHUP), SIG_IGN);
  ::signal(SIGHUP, SIG_DFL);
}

TEST(TerminationSignalsDeathTest, TheCaughtSignalEndsTheProcessInTheEnd) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    EXPECT_EXIT(
        {
          const TerminationSignals signals;
          ::raise(signal_number);
          signals.end_if_caught();
        },
        ::testing::KilledBySignal(signal_number), "")
        << signal_number;
  }
}

}  // namespace
}  // namespace plx::platform
