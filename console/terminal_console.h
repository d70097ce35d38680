#pragma once

#include <termios.h>
#include <unistd.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_cursor.h"

namespace qx {

// The real screen and keyboard. Keys come byte by byte from `input`, a
// terminal in raw mode (signals kept, so Ctrl-C still stops the run) or a
// pipe or file of keystrokes; nothing past the current key is read, so the
// rest stays for the program started next. Escape sequences go to `output`
// only when it is a terminal; otherwise it gets plain text.
//
// The terminal is left usable whatever happens: the destructor, restore(),
// exit() and SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (ending the run
// with 128 + signal) all undo raw mode and show the cursor.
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

 protected:
  void emit(std::string_view plain) override;
  void emitLineEnd() override;
  int column() const override { return cursor_.nextColumn(); }
  void clearScreen() override;
  void applyReverse(bool reverse) override;
  void ringBell() override;
  void applyCursorVisible(bool visible) override;
  void placeCursor(int row, int column) override;
  std::string nextKey() override;
  void eraseBack() override;

 private:
  static constexpr int kTimedOut = -1;
  static constexpr int kNoMoreInput = -2;

  // A byte, kTimedOut after `timeoutMs` (negative waits for ever), or
  // kNoMoreInput at end of file or when the terminal is gone.
  int readByte(int timeoutMs);
  int readFollowingByte() { return readByte(kSequenceTimeoutMs); }
  std::string readEscapeSequence(bool altAllowed = true);
  std::string readCharacter(int lead);
  void swallowLineFeedAfterReturn();

  void write(std::string_view bytes) const;
  void startPlainLine();
  std::string lineEnd() const { return outputIsTerminal_ ? "\r\n" : "\n"; }

  // How long the bytes of one escape sequence may lag behind each other;
  // after that a lone ESC is a key of its own.
  static constexpr int kSequenceTimeoutMs = 100;

  int input_;
  int output_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;
  bool escapes_;  // until restore()
  bool rawMode_ = false;
  bool restored_ = false;
  termios savedModes_{};
  int pushedBack_ = kTimedOut;
  bool skipLineFeed_ = false;

  ScreenCursor cursor_;
  bool plainLineStarted_ = false;
};

}  // namespace qx
