#include "console/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

namespace qx {
namespace {

constexpr char kEscape = '\x1b';
constexpr int kNoByte = -1;
constexpr size_t kLongestSequence = 32;
constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?25h";
// Ctrl-\ and a closed output pipe would leave the terminal raw just the same.
constexpr int kFatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};

// What a signal handler needs to give the terminal back; plain data, since
// only async-signal-safe calls may touch it.
struct TerminalToRestore {
  int input = -1;
  int output = -1;
  bool rawMode = false;
  bool outputIsTerminal = false;
  termios savedModes{};
};

TerminalToRestore gTerminal;
volatile sig_atomic_t gTerminalHeld = 0;
const void* gHolder = nullptr;
struct sigaction gPreviousActions[std::size(kFatalSignals)];

void giveTerminalBack() {
  if (!gTerminalHeld) return;
  if (gTerminal.outputIsTerminal) {
    ssize_t ignored = ::write(gTerminal.output, kRestoreSequence, sizeof kRestoreSequence - 1);
    (void)ignored;
  }
  if (gTerminal.rawMode) tcsetattr(gTerminal.input, TCSANOW, &gTerminal.savedModes);
}

extern "C" void onFatalSignal(int signal) {
  giveTerminalBack();
  _exit(128 + signal);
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
    sigaction(kFatalSignals[i], &action, &gPreviousActions[i]);
  }
  gTerminalHeld = 1;
}

void releaseTerminal(const void* holder) {
  if (gHolder != holder) return;
  giveTerminalBack();
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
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

bool readable(int fd, int timeoutMs) {
  pollfd request{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&request, 1, timeoutMs);
  } while (ready < 0 && errno == EINTR);
  return ready != 0;
}

// The next byte of a pipe or file without taking it, when one is there
// already. Terminals never need it: Enter sends CR alone.
std::optional<unsigned char> peekInput(int fd) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return std::nullopt;
  unsigned char byte;
  if (S_ISREG(info.st_mode)) {
    off_t offset = lseek(fd, 0, SEEK_CUR);
    if (offset >= 0 && pread(fd, &byte, 1, offset) == 1) return byte;
    return std::nullopt;
  }
  if (!S_ISFIFO(info.st_mode) || !readable(fd, 0)) return std::nullopt;
  // tee copies pipe data into the probe without consuming it.
  int probe[2];
  if (pipe2(probe, O_NONBLOCK | O_CLOEXEC) != 0) return std::nullopt;
  std::optional<unsigned char> next;
  if (tee(fd, probe[1], 1, SPLICE_F_NONBLOCK) == 1 && ::read(probe[0], &byte, 1) == 1) next = byte;
  close(probe[0]);
  close(probe[1]);
  return next;
}

int continuationBytes(int lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 1;
  if (lead >= 0xe0 && lead <= 0xef) return 2;
  if (lead >= 0xf0 && lead <= 0xf4) return 3;
  return 0;
}

std::string columnMove(int column) { return "\x1b[" + std::to_string(column) + "G"; }

}  // namespace

TerminalConsole::TerminalConsole(int input, int output)
    : input_(input),
      output_(output),
      inputIsTerminal_(isatty(input) == 1),
      outputIsTerminal_(isatty(output) == 1),
      escapes_(outputIsTerminal_) {
  const bool modesSaved = inputIsTerminal_ && tcgetattr(input_, &savedModes_) == 0;
  // The handlers come first: a signal must not find the terminal raw and
  // nobody to give it back.
  if ((modesSaved || outputIsTerminal_) && gHolder == nullptr) {
    holdTerminal(this, TerminalToRestore{input_, output_, modesSaved, outputIsTerminal_, savedModes_});
  }
  if (modesSaved) {
    termios raw = rawModes(savedModes_);
    rawMode_ = tcsetattr(input_, TCSANOW, &raw) == 0;
  }
}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::restore() {
  if (restored_) return;
  // Plain text has no cursor to leave mid-line: the next program's text
  // (or the shell's) starts on a line of its own.
  if (!outputIsTerminal_) finishLine();
  if (gHolder == this) {
    releaseTerminal(this);
  } else {
    if (outputIsTerminal_) write(kRestoreSequence);
    if (rawMode_) tcsetattr(input_, TCSANOW, &savedModes_);
  }
  restored_ = true;
  escapes_ = false;
}

void TerminalConsole::finishLine() {
  bool midLine = outputIsTerminal_ ? !cursor_.atLineStart() : plainLineStarted_;
  if (midLine) emitLineEnd();
}

// Plain text cannot go back up: a new screen or a cursor move starts a line.
void TerminalConsole::startPlainLine() {
  if (plainLineStarted_) write(lineEnd());
  plainLineStarted_ = false;
}

void TerminalConsole::write(std::string_view bytes) const {
  while (!bytes.empty()) {
    ssize_t written = ::write(output_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    // A screen that is gone takes nothing; the keyboard will report it.
    if (written <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
}

void TerminalConsole::emit(std::string_view plain) {
  std::string out;
  for (char c : plain) {
    // The terminal may be wider than 80 columns: wrap here, and only once a
    // character really needs the next row.
    if (cursor_.wrapPending()) {
      out += lineEnd();
      cursor_.newRow();
    }
    out += c;
    plainLineStarted_ = true;
    cursor_.afterCharacter();
  }
  write(out);
}

void TerminalConsole::emitLineEnd() {
  write(lineEnd());
  plainLineStarted_ = false;
  cursor_.newRow();
}

void TerminalConsole::clearScreen() {
  if (escapes_) {
    write("\x1b[H\x1b[2J");
  } else {
    startPlainLine();
  }
  cursor_.moveTo(1, 1);
}

void TerminalConsole::applyReverse(bool reverse) {
  if (escapes_) write(reverse ? "\x1b[7m" : "\x1b[0m");
}

void TerminalConsole::ringBell() {
  if (escapes_) write("\a");
}

void TerminalConsole::applyCursorVisible(bool visible) {
  if (escapes_) write(visible ? "\x1b[?25h" : "\x1b[?25l");
}

void TerminalConsole::placeCursor(int row, int column) {
  cursor_.moveTo(row, column);
  if (escapes_) {
    write("\x1b[" + std::to_string(cursor_.row()) + ";" + std::to_string(cursor_.cellColumn()) + "H");
  } else {
    startPlainLine();
  }
}

void TerminalConsole::eraseBack() {
  std::string move = cursor_.back() ? "\x1b[A" : "";
  // Absolute columns: a backspace from the last column behaves differently
  // from one terminal to the next.
  const std::string column = columnMove(cursor_.cellColumn());
  if (escapes_) write(move + column + " " + column);
}

int TerminalConsole::readByte(int timeoutMs) {
  if (pushedBack_ != kNoByte) {
    int byte = pushedBack_;
    pushedBack_ = kNoByte;
    return byte;
  }
  if (timeoutMs >= 0 && !readable(input_, timeoutMs)) return kTimedOut;
  unsigned char byte;
  for (;;) {
    ssize_t count = ::read(input_, &byte, 1);
    if (count == 1) return byte;
    if (count < 0 && errno == EINTR) continue;
    return kNoMoreInput;
  }
}

std::string TerminalConsole::nextKey() {
  int byte = readByte(-1);
  if (skipLineFeed_) {
    skipLineFeed_ = false;
    if (byte == '\n') byte = readByte(-1);
  }
  if (byte == kNoMoreInput) throw InputEnded();
  // In raw mode the terminal's end-of-file key (Ctrl-D) arrives as a byte.
  if (rawMode_ && savedModes_.c_cc[VEOF] != _POSIX_VDISABLE && byte == savedModes_.c_cc[VEOF]) {
    throw InputEnded();
  }
  if (byte == kEscape) return readEscapeSequence();
  if (byte == '\r') {
    swallowLineFeedAfterReturn();
    return "\r";
  }
  return readCharacter(byte);
}

// After ESC: CSI (ESC [ parameters final), SS3 (ESC O x), the Linux console's
// ESC [ [ x, Alt with a key (ESC x, ESC ESC [ A), or ESC alone.
std::string TerminalConsole::readEscapeSequence(bool altAllowed) {
  std::string key(1, kEscape);
  int next = readFollowingByte();
  if (next < 0) return key;
  if (next == kEscape) {
    if (altAllowed) return key + readEscapeSequence(false);
    pushedBack_ = next;
    return key;
  }
  if (next != '[' && next != 'O') return key + readCharacter(next);
  key += static_cast<char>(next);
  if (next == 'O') {
    int final = readFollowingByte();
    if (final >= 0) key += static_cast<char>(final);
    return key;
  }
  int byte = readFollowingByte();
  if (byte == '[') {
    key += '[';
    byte = readFollowingByte();
    if (byte >= 0) key += static_cast<char>(byte);
    return key;
  }
  while (byte >= 0x20 && byte <= 0x3f && key.size() < kLongestSequence) {
    key += static_cast<char>(byte);
    byte = readFollowingByte();
  }
  if (byte >= 0x40 && byte <= 0x7e) {
    key += static_cast<char>(byte);
  } else if (byte >= 0) {
    pushedBack_ = byte;
  }
  return key;
}

std::string TerminalConsole::readCharacter(int lead) {
  std::string key(1, static_cast<char>(lead));
  for (int left = continuationBytes(lead); left > 0; --left) {
    int byte = readFollowingByte();
    if (byte < 0) break;
    if ((byte & 0xc0) != 0x80) {
      pushedBack_ = byte;
      break;
    }
    key += static_cast<char>(byte);
  }
  return key;
}

// CR LF is one Enter. The LF is taken now when it is already there, so that
// it cannot reach the program started next; otherwise the next read skips it.
void TerminalConsole::swallowLineFeedAfterReturn() {
  skipLineFeed_ = true;
  if (pushedBack_ != kNoByte) {
    if (pushedBack_ == '\n') {
      pushedBack_ = kNoByte;
      skipLineFeed_ = false;
    }
    return;
  }
  if (peekInput(input_) == '\n') {
    readByte(0);
    skipLineFeed_ = false;
  }
}

}  // namespace qx
