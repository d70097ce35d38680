#include "console/terminal_hold.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace qx {
namespace {

constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?25h";
// Ctrl-\ and a closed output pipe would leave the terminal raw just the same.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
constexpr int kJobControlSignals[] = {SIGTSTP, SIGCONT};

// What a signal handler needs to give the terminal back and take it again;
// plain data, since only async-signal-safe calls may touch it.
struct TerminalToRestore {
  int input = -1;
  int output = -1;
  bool rawMode = false;
  bool escapes = false;
  termios savedModes{};
  termios rawModes{};
  // The holder's output not yet sent.
  HeldOutput pending;
};

TerminalToRestore gTerminal;
volatile sig_atomic_t gTerminalHeld = 0;
// Set when the program goes on after a stop; the holder paints the screen
// again before it reads the next key.
volatile sig_atomic_t gResumed = 0;
const void* gHolder = nullptr;
struct sigaction gPreviousFatal[std::size(kFatalSignals)];
struct sigaction gPreviousJobControl[std::size(kJobControlSignals)];

void sendPending() {
  if (gTerminal.pending.bytes == nullptr) return;
  const auto length = static_cast<size_t>(*gTerminal.pending.length);
  *gTerminal.pending.length = 0;
  writeAll(gTerminal.output, gTerminal.pending.bytes, length);
}

void giveTerminalBack() {
  if (!gTerminalHeld) return;
  sendPending();
  if (gTerminal.escapes) writeAll(gTerminal.output, kRestoreSequence, sizeof kRestoreSequence - 1);
  if (gTerminal.rawMode) tcsetattr(gTerminal.input, TCSANOW, &gTerminal.savedModes);
}

// The shell's prompt comes on a line of its own, also after Ctrl-C at a
// question.
extern "C" void onFatalSignal(int signal) {
  if (gTerminalHeld && gTerminal.pending.midLine != nullptr && *gTerminal.pending.midLine) {
    sendPending();
    const char* lineEnd = gTerminal.escapes ? "\r\n" : "\n";
    writeAll(gTerminal.output, lineEnd, std::strlen(lineEnd));
  }
  giveTerminalBack();
  _exit(128 + signal);
}

// The shell gets a usable terminal while the program is stopped.
extern "C" void onStop(int) {
  const int savedErrno = errno;
  giveTerminalBack();
  // SIGSTOP, not SIGTSTP: a program whose parent is no shell of its session
  // would have a SIGTSTP thrown away.
  raise(SIGSTOP);
  errno = savedErrno;
}

extern "C" void onContinue(int) {
  const int savedErrno = errno;
  // Only in the foreground: `bg` must not take the terminal from the shell;
  // `fg` sends SIGCONT again.
  const int terminal = gTerminal.rawMode ? gTerminal.input : gTerminal.output;
  if (gTerminalHeld && tcgetpgrp(terminal) == getpgrp()) {
    if (gTerminal.rawMode) tcsetattr(gTerminal.input, TCSANOW, &gTerminal.rawModes);
    gResumed = 1;
  }
  errno = savedErrno;
}

extern "C" void onExit() { giveTerminalBack(); }

void holdTerminal(const void* holder, const TerminalToRestore& terminal) {
  static const bool atExitRegistered = std::atexit(onExit) == 0;
  (void)atExitRegistered;
  gTerminal = terminal;
  gHolder = holder;
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigfillset(&action.sa_mask);
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &action, &gPreviousFatal[i]);
  }
  // Restarted calls: a stop must not fail a printer's write elsewhere. The
  // wait for a key is a poll, which a handler always interrupts.
  action.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kJobControlSignals); ++i) {
    action.sa_handler = kJobControlSignals[i] == SIGTSTP ? onStop : onContinue;
    sigaction(kJobControlSignals[i], &action, &gPreviousJobControl[i]);
  }
  gResumed = 0;
  gTerminalHeld = 1;
}

void releaseTerminal(const void* holder) {
  if (gHolder != holder) return;
  giveTerminalBack();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) sigaction(kFatalSignals[i], &gPreviousFatal[i], nullptr);
  for (size_t i = 0; i < std::size(kJobControlSignals); ++i) {
    sigaction(kJobControlSignals[i], &gPreviousJobControl[i], nullptr);
  }
  gTerminalHeld = 0;
  gHolder = nullptr;
}

termios rawModes(termios modes) {
  // ISIG stays on: Ctrl-C must still stop the run.
  modes.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  modes.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | ISTRIP);
  modes.c_cc[VMIN] = 1;
  modes.c_cc[VTIME] = 0;
  return modes;
}

}  // namespace

void writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A screen that is gone takes nothing; the keyboard will report it.
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
}

TerminalHold::TerminalHold(int input, int output, bool escapes, HeldOutput pending)
    : input_(input), output_(output), escapes_(escapes), inputIsTerminal_(isatty(input) == 1) {
  const bool modesSaved = inputIsTerminal_ && tcgetattr(input_, &savedModes_) == 0;
  const termios raw = rawModes(savedModes_);
  // The handlers come first: a signal must not find the terminal raw and
  // nobody to give it back.
  if ((modesSaved || escapes_) && gHolder == nullptr) {
    holdTerminal(this, TerminalToRestore{input_, output_, modesSaved, escapes_, savedModes_, raw, pending});
  }
  if (modesSaved) rawMode_ = tcsetattr(input_, TCSANOW, &raw) == 0;
}

void TerminalHold::release() {
  if (released_) return;
  released_ = true;
  if (gHolder == this) {
    releaseTerminal(this);
    return;
  }
  if (escapes_) writeAll(output_, kRestoreSequence, sizeof kRestoreSequence - 1);
  if (rawMode_) tcsetattr(input_, TCSANOW, &savedModes_);
}

int TerminalHold::endOfFileByte() const {
  if (!rawMode_ || savedModes_.c_cc[VEOF] == _POSIX_VDISABLE) return -1;
  return savedModes_.c_cc[VEOF];
}

bool TerminalHold::takeResumed() {
  if (gResumed == 0 || gHolder != this) return false;
  gResumed = 0;
  return true;
}

}  // namespace qx
