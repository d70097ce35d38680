#pragma once

#include <signal.h>
#include <termios.h>

#include <cstddef>

namespace qx {

// The output a holder has not sent yet, which a signal handler sends before
// it gives the terminal back: bytes first, then the length.
struct HeldOutput {
  const char* bytes = nullptr;
  volatile sig_atomic_t* length = nullptr;
  // Whether that output leaves the cursor inside a line.
  volatile sig_atomic_t* midLine = nullptr;
};

// Holds a terminal for one console: `input` in raw mode when it is a
// terminal (signals kept, so Ctrl-C still stops the run), and the terminal
// given back whatever happens. The destructor, release(), exit() and SIGINT,
// SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (ending the run with 128 + signal)
// all undo raw mode and, where `escapes`, send normal colours and a visible
// cursor. Ctrl-Z (SIGTSTP) gives the terminal back the same way and stops;
// when the program goes on in the foreground (SIGCONT) the terminal is raw
// again and takeResumed() says so. One holder at a time has the handlers.
class TerminalHold {
 public:
  TerminalHold(int input, int output, bool escapes, HeldOutput pending);
  ~TerminalHold() { release(); }
  TerminalHold(const TerminalHold&) = delete;
  TerminalHold& operator=(const TerminalHold&) = delete;

  // Normal mode and the handlers found before. Safe to call twice; the
  // held output must have been sent.
  void release();

  bool inputIsTerminal() const { return inputIsTerminal_; }
  bool rawMode() const { return rawMode_; }
  // The terminal's end-of-file byte (Ctrl-D), which raw mode passes on as a
  // key, or -1.
  int endOfFileByte() const;
  // Whether the program went on after a stop since the last call.
  bool takeResumed();

 private:
  int input_;
  int output_;
  bool escapes_;
  bool inputIsTerminal_;
  bool rawMode_ = false;
  bool released_ = false;
  termios savedModes_{};
};

// Writes all of `bytes` to `fd`, going on after a signal; only
// async-signal-safe calls, so a handler may use it. A screen that is gone
// takes nothing.
void writeAll(int fd, const char* bytes, size_t size);

}  // namespace qx
