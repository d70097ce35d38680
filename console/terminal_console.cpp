#include "console/terminal_console.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace qx {
namespace {

constexpr char kEscape = '\x1b';
constexpr int kNoByte = -1;
constexpr size_t kLongestSequence = 32;
constexpr char kRestoreSequence[] = "\x1b[0m\x1b[?25h";
constexpr std::string_view kNormal = "\x1b[0m";
constexpr std::string_view kReverse = "\x1b[7m";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// Set for the programs started later once the small-terminal line was shown.
constexpr char kSizeToldSetting[] = "QUORVALEX_SIZE_TOLD";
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
  const char* pending = nullptr;
  volatile sig_atomic_t* pendingLength = nullptr;
  // Whether that output leaves the cursor inside a line.
  volatile sig_atomic_t* midLine = nullptr;
};

TerminalToRestore gTerminal;
volatile sig_atomic_t gTerminalHeld = 0;
// Set when the program goes on after a stop; the holder paints the screen
// again before it reads the next key.
volatile sig_atomic_t gResumed = 0;
const void* gHolder = nullptr;
struct sigaction gPreviousFatal[std::size(kFatalSignals)];
struct sigaction gPreviousJobControl[std::size(kJobControlSignals)];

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

void sendPending() {
  if (gTerminal.pending == nullptr) return;
  const auto length = static_cast<size_t>(*gTerminal.pendingLength);
  *gTerminal.pendingLength = 0;
  writeAll(gTerminal.output, gTerminal.pending, length);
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
  if (gTerminalHeld && gTerminal.midLine != nullptr && *gTerminal.midLine) {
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
  for (size_t i = 0; i < std::size(kJobControlSignals); ++i) sigaction(kJobControlSignals[i], &gPreviousJobControl[i], nullptr);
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

// A terminal without a TERM, or a dumb one, gets plain text.
bool takesEscapes(int output) {
  const char* term = std::getenv("TERM");
  return isatty(output) == 1 && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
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

std::string cursorMove(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

TerminalConsole::TerminalConsole(int input, int output)
    : input_(input),
      output_(output),
      inputIsTerminal_(isatty(input) == 1),
      outputIsTerminal_(takesEscapes(output)),
      escapes_(outputIsTerminal_) {
  const bool modesSaved = inputIsTerminal_ && tcgetattr(input_, &savedModes_) == 0;
  const termios raw = rawModes(savedModes_);
  // The handlers come first: a signal must not find the terminal raw and
  // nobody to give it back.
  if ((modesSaved || outputIsTerminal_) && gHolder == nullptr) {
    holdTerminal(this, TerminalToRestore{input_, output_, modesSaved, outputIsTerminal_, savedModes_, raw,
                                         pending_.data(), &pendingLength_, &midLine_});
  }
  if (modesSaved) rawMode_ = tcsetattr(input_, TCSANOW, &raw) == 0;
}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::restore() {
  if (restored_) return;
  // Plain text has no cursor to leave mid-line: the next program's text
  // (or the shell's) starts on a line of its own.
  if (!outputIsTerminal_) finishLine();
  flush();
  if (gHolder == this) {
    releaseTerminal(this);
  } else {
    if (outputIsTerminal_) writeNow(kRestoreSequence);
    if (rawMode_) tcsetattr(input_, TCSANOW, &savedModes_);
  }
  restored_ = true;
  escapes_ = false;
}

void TerminalConsole::finishLine() {
  bool midLine = outputIsTerminal_ ? !screen_.cursor().atLineStart() : plainLineStarted_;
  if (midLine) emitLineEnd();
}

void TerminalConsole::confirmSize() {
  if (!outputIsTerminal_ || !inputIsTerminal_ || std::getenv(kSizeToldSetting) != nullptr) return;
  winsize size{};
  // A terminal that tells no size (0x0) is taken as large enough.
  if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) return;
  if (size.ws_col >= kColumns && size.ws_row >= kRows) return;
  setenv(kSizeToldSetting, "1", 1);
  clearScreen();
  print("THIS TERMINAL IS " + std::to_string(size.ws_col) + "x" + std::to_string(size.ws_row) +
        "; QUORVALEX NEEDS 80x25 - PRESS ANY KEY");
  readKey();
  clearScreen();
}

// Plain text cannot go back up: a new screen or a cursor move starts a line.
void TerminalConsole::startPlainLine() {
  if (plainLineStarted_) write(lineEnd());
  plainLineStarted_ = false;
}

void TerminalConsole::write(std::string_view bytes) {
  // After restore() the program is about to end or hand over: no holding.
  if (restored_) {
    writeNow(bytes);
    return;
  }
  while (!bytes.empty()) {
    const auto used = static_cast<size_t>(pendingLength_);
    if (used == pending_.size()) {
      flush();
      continue;
    }
    const size_t taken = std::min(bytes.size(), pending_.size() - used);
    std::copy_n(bytes.data(), taken, pending_.data() + used);
    // The length after the bytes: a handler sends only what is complete.
    pendingLength_ = static_cast<sig_atomic_t>(used + taken);
    bytes.remove_prefix(taken);
  }
}

void TerminalConsole::flush() {
  const auto length = static_cast<size_t>(pendingLength_);
  pendingLength_ = 0;
  writeNow(std::string_view(pending_.data(), length));
}

void TerminalConsole::writeNow(std::string_view bytes) const { writeAll(output_, bytes.data(), bytes.size()); }

void TerminalConsole::emit(std::string_view plain) {
  std::string out;
  forEachCharacter(plain, [&](Character character) {
    // The terminal may be wider than 80 columns: wrap here, and only once a
    // character really needs the next row.
    if (screen_.put(character, reverse_)) out += lineEnd();
    out += character.bytes;
  });
  if (!plain.empty()) plainLineStarted_ = true;
  write(out);
  noteLineState();
}

void TerminalConsole::emitLineEnd() {
  write(lineEnd());
  plainLineStarted_ = false;
  screen_.newRow();
  noteLineState();
}

void TerminalConsole::clearScreen() {
  if (escapes_) {
    write("\x1b[H\x1b[2J");
  } else {
    startPlainLine();
  }
  screen_.clear();
  noteLineState();
}

void TerminalConsole::applyReverse(bool reverse) {
  reverse_ = reverse;
  if (escapes_) write(reverse ? kReverse : kNormal);
}

void TerminalConsole::ringBell() {
  if (escapes_) write("\a");
}

void TerminalConsole::applyCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (escapes_) write(visible ? kShowCursor : kHideCursor);
}

void TerminalConsole::placeCursor(int row, int column) {
  screen_.moveTo(row, column);
  if (escapes_) {
    write(cursorMove(screen_.cursor().row(), screen_.cursor().cellColumn()));
  } else {
    startPlainLine();
  }
  noteLineState();
}

void TerminalConsole::eraseBack(int width) {
  std::string moves;
  for (int column = 0; column < width; ++column) {
    if (screen_.eraseBack(reverse_)) moves += "\x1b[A";
  }
  // Absolute columns: a backspace from the last column behaves differently
  // from one terminal to the next.
  const std::string column = columnMove(screen_.cursor().cellColumn());
  if (escapes_) write(moves + column + std::string(static_cast<size_t>(width), ' ') + column);
  noteLineState();
}

void TerminalConsole::noteLineState() {
  midLine_ = outputIsTerminal_ ? !screen_.cursor().atLineStart() : plainLineStarted_;
}

void TerminalConsole::repaintIfResumed() {
  if (gResumed == 0 || gHolder != this) return;
  gResumed = 0;
  if (escapes_) repaint();
}

void TerminalConsole::repaint() {
  std::string out = std::string(kNormal) + "\x1b[H\x1b[2J";
  bool reverse = false;
  for (int row = 1; row <= kRows; ++row) {
    const int used = screen_.usedColumns(row);
    if (used > 0) out += cursorMove(row, 1);
    for (int column = 1; column <= used; ++column) {
      const ScreenModel::Cell& cell = screen_.cell(row, column);
      if (cell.reverse != reverse) out += cell.reverse ? kReverse : kNormal;
      reverse = cell.reverse;
      out += cell.character;
    }
  }
  out += reverse_ ? kReverse : kNormal;
  out += cursorMove(screen_.cursor().row(), screen_.cursor().cellColumn());
  out += cursorVisible_ ? kShowCursor : kHideCursor;
  write(out);
}

// Held output goes out first: the screen must be complete while the
// program waits for a key. SIGCONT is held back from the look at the resumed
// flag until the wait, which lets it in: one that comes in between ends the
// wait at once and the screen is repainted, instead of waiting for a key.
bool TerminalConsole::waitReadable(int timeoutMs) {
  pollfd request{input_, POLLIN, 0};
  sigset_t continued;
  sigemptyset(&continued);
  sigaddset(&continued, SIGCONT);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &continued, &before);
  sigset_t waiting = before;
  sigdelset(&waiting, SIGCONT);
  const timespec timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000000L};
  int ready;
  for (;;) {
    repaintIfResumed();
    flush();
    if (beforeKeyWait != nullptr) beforeKeyWait();
    ready = ppoll(&request, 1, timeoutMs < 0 ? nullptr : &timeout, &waiting);
    // Anything but a signal: the read says what it is.
    if (ready >= 0 || errno != EINTR) break;
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return ready != 0;
}

int TerminalConsole::readByte(int timeoutMs) {
  if (pushedBack_ != kNoByte) {
    int byte = pushedBack_;
    pushedBack_ = kNoByte;
    return byte;
  }
  if (!waitReadable(timeoutMs)) return kTimedOut;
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
    return std::string(kEndOfInputKey);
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
