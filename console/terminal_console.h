#pragma once

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/screen_model.h"

namespace qx {

// The real screen and keyboard. Keys come byte by byte from `input`, a
// terminal in raw mode (signals kept, so Ctrl-C still stops the run) or a
// pipe or file of keystrokes; nothing past the current key is read, so the
// rest stays for the program started next. Escape sequences go to `output`
// only when it is a terminal that takes them (TERM set and not "dumb");
// otherwise it gets plain text.
//
// Output is held and sent in one write per screen update: before every key
// read, at restore() and on the signals below.
//
// The terminal is left usable whatever happens: the destructor, restore(),
// exit() and SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGPIPE (ending the run
// with 128 + signal) all undo raw mode and show the cursor. Ctrl-Z (SIGTSTP)
// gives the terminal back the same way and stops; when the program goes on
// (SIGCONT) the terminal is raw again and the screen painted as it was.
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
  std::string nextKey() override;
  void eraseBack(int width) override;

 private:
  static constexpr int kTimedOut = -1;
  static constexpr int kNoMoreInput = -2;
  // Room for a full screen of four-byte characters with their escapes.
  static constexpr size_t kOutputBufferSize = 16384;

  // A byte, kTimedOut after `timeoutMs` (negative waits for ever), or
  // kNoMoreInput at end of file or when the terminal is gone.
  int readByte(int timeoutMs);
  int readFollowingByte() { return readByte(kSequenceTimeoutMs); }
  bool waitReadable(int timeoutMs);
  std::string readEscapeSequence(bool altAllowed = true);
  std::string readCharacter(int lead);
  void swallowLineFeedAfterReturn();

  void write(std::string_view bytes);
  void writeNow(std::string_view bytes) const;
  void startPlainLine();
  // Keeps midLine_ as the output held so far leaves the cursor.
  void noteLineState();
  std::string lineEnd() const { return outputIsTerminal_ ? "\r\n" : "\n"; }
  // After the program was stopped and went on: the screen as it was.
  void repaintIfResumed();
  void repaint();

  // How long the bytes of one escape sequence may lag behind each other;
  // after that a lone ESC is a key of its own.
  static constexpr int kSequenceTimeoutMs = 100;

  int input_;
  int output_;
  bool inputIsTerminal_;
  bool outputIsTerminal_;  // a terminal that takes escape sequences
  bool escapes_;  // until restore()
  bool rawMode_ = false;
  bool restored_ = false;
  termios savedModes_{};
  int pushedBack_ = kTimedOut;
  bool skipLineFeed_ = false;

  ScreenModel screen_;
  bool reverse_ = false;
  bool cursorVisible_ = true;
  bool plainLineStarted_ = false;

  // Read by the signal handlers too: bytes first, then the length.
  std::array<char, kOutputBufferSize> pending_{};
  volatile sig_atomic_t pendingLength_ = 0;
  volatile sig_atomic_t midLine_ = 0;
};

}  // namespace qx
