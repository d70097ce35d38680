#pragma once

#include <signal.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_model.h"
#include "console/terminal_hold.h"
#include "console/terminal_keys.h"

namespace qx {

// The real screen and keyboard: the terminal held (console/terminal_hold.h:
// raw mode, given back on every end, Ctrl-Z and `fg`), keys read from
// `input` (console/terminal_keys.h), and the screen written to `output`.
// Escape sequences go to `output` only when it is a terminal that takes
// them (TERM set and not "dumb"); otherwise it gets plain text.
//
// Output is held and sent in one write per screen update: before every key
// read, at restore() and on the signals that end or stop the program. When
// the program goes on after a stop, the screen is painted as it was before
// the next key is read.
class TerminalConsole : public Console {
 public:
  explicit TerminalConsole(int input = STDIN_FILENO, int output = STDOUT_FILENO);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  // Normal mode, normal colours and a visible cursor again; the console
  // writes no more escape sequences afterwards. Safe to call twice.
  void restore();
  // Ends the line the cursor stands on unless it is still empty.
  void finishLine();
  // Sends out what is held.
  void flush() override;

  // A test seam: called in the wait for a key after the look at whether the
  // program was stopped and went on, just before the wait itself, where a
  // Ctrl-Z and `fg` must still repaint the screen at once.
  static inline void (*beforeKeyWait)() = nullptr;
  // On a terminal smaller than 80x25 says so on one line and waits for a
  // key, once in a run of the suite: the programs started later are told
  // through the environment.
  void confirmSize();

 protected:
  void emit(std::string_view plain) override;
  void emitLineEnd() override;
  int column() const override { return screen_.cursor().nextColumn(); }
  void clearScreen() override;
  void applyReverse(bool reverse) override;
  void ringBell() override;
  void applyCursorVisible(bool visible) override;
  void placeCursor(int row, int column) override;
  std::string nextKey() override { return keys_.next(); }
  void eraseBack(int width) override;

 private:
  // Room for a full screen of four-byte characters with their escapes.
  static constexpr size_t kOutputBufferSize = 16384;

  void write(std::string_view bytes);
  void writeNow(std::string_view bytes) const;
  void startPlainLine();
  // Keeps midLine_ as the output held so far leaves the cursor.
  void noteLineState();
  std::string lineEnd() const { return outputIsTerminal_ ? "\r\n" : "\n"; }
  // Before every wait for a key: the screen as it was if the program was
  // stopped and went on, then everything held sent.
  void readyForKeyWait();
  void repaint();

  int output_;
  bool outputIsTerminal_;  // a terminal that takes escape sequences
  bool escapes_;  // until restore()
  bool restored_ = false;

  ScreenModel screen_;
  bool reverse_ = false;
  bool cursorVisible_ = true;
  bool plainLineStarted_ = false;

  // Read by the signal handlers too: bytes first, then the length. Before
  // hold_, which hands them to the handlers. Left unset: only the first
  // pendingLength_ bytes are ever read, and a page of it is taken only
  // once written.
  std::array<char, kOutputBufferSize> pending_;
  volatile sig_atomic_t pendingLength_ = 0;
  volatile sig_atomic_t midLine_ = 0;

  TerminalHold hold_;
  TerminalKeys keys_;
};

}  // namespace qx
