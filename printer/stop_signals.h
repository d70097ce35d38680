#pragma once

#include <exception>

namespace qx {

// Thrown once a printout has been cut short by a signal to stop: it ends
// with the interruption marker and is closed. The program ends with
// 128 + `signal`.
struct Interrupted : std::exception {
  explicit Interrupted(int signalNumber) : signal(signalNumber) {}
  const char* what() const noexcept override { return "interrupted by a signal to stop"; }
  int signal;
};

// While it lives, SIGINT, SIGTERM and SIGHUP do not end the program at once
// but are noted, so that a printout stops at a line end and is closed
// rather than cut mid-line. A write under way to a slow device is resumed,
// not failed, so the marker still gets out. The handlers found (the terminal
// console's) come back when it ends; a signal noted and never taken is then
// raised again for them. One at a time.
class DeferredStopSignals {
 public:
  DeferredStopSignals();
  ~DeferredStopSignals();
  DeferredStopSignals(const DeferredStopSignals&) = delete;
  DeferredStopSignals& operator=(const DeferredStopSignals&) = delete;

  // The first signal noted and not yet taken, or 0.
  static int pending();
  // The same, and forgets it: the caller acts on it.
  static int take();
};

}  // namespace qx
