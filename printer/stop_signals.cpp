/*
 * Replaces the handlers of three ending signals with one that only notes the first arrival, and
 * puts them back on destruction. The note and the saved handlers are shared by the whole process,
 * so a second object alive at the same time would overwrite them.
 */
#include "printer/stop_signals.h"

#include <signal.h>

#include <iterator>

namespace qx {
namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile sig_atomic_t gNoted = 0;
struct sigaction gFound[std::size(kEndingSignals)];

extern "C" void noteStopSignal(int signal) {
  if (gNoted == 0) gNoted = signal;
}

}  // namespace

DeferredStopSignals::DeferredStopSignals() {
  gNoted = 0;
  struct sigaction noting {};
  noting.sa_handler = noteStopSignal;
  // Blocks other signals while the handler runs, so none comes between its test and its
  // assignment.
  sigfillset(&noting.sa_mask);
  noting.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &noting, &gFound[i]);
}

DeferredStopSignals::~DeferredStopSignals() {
  for (size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &gFound[i], nullptr);
  // Raised only after the handlers are back; earlier it would just be noted again.
  if (int signal = take()) raise(signal);
}

int DeferredStopSignals::pending() { return gNoted; }

int DeferredStopSignals::take() {
  int signal = gNoted;
  gNoted = 0;
  return signal;
}

}  // namespace qx
