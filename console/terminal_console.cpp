#include "console/terminal_console.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace qx {
namespace {

constexpr std::string_view kNormal = "\x1b[0m";
constexpr std::string_view kReverse = "\x1b[7m";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// Set for the programs started later once the small-terminal line was shown.
constexpr char kSizeToldSetting[] = "QUORVALEX_SIZE_TOLD";

// A terminal without a TERM, or a dumb one, gets plain text.
bool takesEscapes(int output) {
  const char* term = std::getenv("TERM");
  return isatty(output) == 1 && term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::string columnMove(int column) { return "\x1b[" + std::to_string(column) + "G"; }

std::string cursorMove(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

}  // namespace

TerminalConsole::TerminalConsole(int input, int output)
    : output_(output),
      outputIsTerminal_(takesEscapes(output)),
      escapes_(outputIsTerminal_),
      hold_(input, output, outputIsTerminal_, HeldOutput{pending_.data(), &pendingLength_, &midLine_}),
      keys_(input, hold_.endOfFileByte(), [this] { readyForKeyWait(); }) {}

TerminalConsole::~TerminalConsole() { restore(); }

void TerminalConsole::restore() {
  if (restored_) return;
  // Plain text has no cursor to leave mid-line: the next program's text
  // (or the shell's) starts on a line of its own.
  if (!outputIsTerminal_) finishLine();
  flush();
  hold_.release();
  restored_ = true;
  escapes_ = false;
}

void TerminalConsole::finishLine() {
  bool midLine = outputIsTerminal_ ? !screen_.cursor().atLineStart() : plainLineStarted_;
  if (midLine) emitLineEnd();
}

void TerminalConsole::confirmSize() {
  if (!outputIsTerminal_ || !hold_.inputIsTerminal() || std::getenv(kSizeToldSetting) != nullptr) return;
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

// Held output goes out first: the screen must be complete while the
// program waits for a key.
void TerminalConsole::readyForKeyWait() {
  if (hold_.takeResumed() && escapes_) repaint();
  flush();
  if (beforeKeyWait != nullptr) beforeKeyWait();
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
      out += cell.text();
    }
  }
  out += reverse_ ? kReverse : kNormal;
  out += cursorMove(screen_.cursor().row(), screen_.cursor().cellColumn());
  out += cursorVisible_ ? kShowCursor : kHideCursor;
  write(out);
}

}  // namespace qx
