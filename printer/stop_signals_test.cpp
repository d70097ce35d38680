/*
 * Sends real signals to the test process and checks who receives them: the deferring scope while
 * it lives, the handlers found before it afterwards. raise() returns only after the handler has
 * run, so each expectation can follow it directly.
 */
#include "printer/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <iterator>

namespace qx {
namespace {

// The last signal that reached the outer handler, or 0; a handler may write to this type.
volatile sig_atomic_t gReachedFound = 0;
extern "C" void countFound(int signal) { gReachedFound = signal; }

// The console's handlers stand in for the ones the scope finds.
class StopSignalsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gReachedFound = 0;
    struct sigaction counting {};
    counting.sa_handler = countFound;
    sigemptyset(&counting.sa_mask);
    // Keeps the process's own handlers for TearDown, so that one test does not change the next.
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &counting, &before_[i]);
  }
  void TearDown() override {
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &before_[i], nullptr);
  }

  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  struct sigaction before_[std::size(kSignals)] {};
};

TEST_F(StopSignalsTest, SignalWhileInScopeIsNotedAndTakenOnce) {
  for (int signal : kSignals) {
    SCOPED_TRACE(signal);
    {
      DeferredStopSignals deferred;
      EXPECT_EQ(DeferredStopSignals::pending(), 0);
      raise(signal);
      // The first one counts; a second does not replace it.
      raise(signal == SIGINT ? SIGTERM : SIGINT);
      EXPECT_EQ(DeferredStopSignals::pending(), signal);
      EXPECT_EQ(DeferredStopSignals::take(), signal);
      // The second signal was dropped, not queued: for SIGINT followed by SIGTERM, take() gives
      // SIGINT and then 0.
      EXPECT_EQ(DeferredStopSignals::take(), 0);
    }
    // take() emptied the note, so the end of the scope had nothing to raise.
    EXPECT_EQ(gReachedFound, 0);
  }
}

TEST_F(StopSignalsTest, HandlersFoundComeBackAndGetASignalNeverTaken) {
  {
    DeferredStopSignals deferred;
    struct sigaction during {};
    // A null new action changes nothing and only reads the one in force.
    sigaction(SIGTERM, nullptr, &during);
    EXPECT_NE(during.sa_handler, countFound);
    EXPECT_NE(during.sa_flags & SA_RESTART, 0) << "a write to a slow device must not fail";
    raise(SIGTERM);
    EXPECT_EQ(gReachedFound, 0);
  }
  EXPECT_EQ(gReachedFound, SIGTERM);
  for (int signal : kSignals) {
    struct sigaction after {};
    sigaction(signal, nullptr, &after);
    EXPECT_EQ(after.sa_handler, countFound) << signal;
  }
  gReachedFound = 0;
  // Shows that the handler works again, not merely that it is registered, and that nothing is
  // noted any more.
  raise(SIGHUP);
  EXPECT_EQ(gReachedFound, SIGHUP);
  EXPECT_EQ(DeferredStopSignals::pending(), 0);
}

}  // namespace
}  // namespace qx
