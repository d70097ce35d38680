#pragma once

#include <functional>
#include <string>

namespace qx {

// Keys read byte by byte from `input`, a terminal in raw mode or a pipe or
// file of keystrokes; nothing past the current key is read, so the rest
// stays for the program started next. A key is one UTF-8 character, Enter
// ("\r", also for CR LF), an escape sequence or ESC alone, or the console's
// end-of-input key for the terminal's end-of-file byte.
class TerminalKeys {
 public:
  // `endOfFileByte` (-1 for none) is read as the end-of-input key.
  // `beforeWait` runs before every wait for a byte, with SIGCONT held back:
  // one that comes after it ends the wait at once, so that it can run again.
  TerminalKeys(int input, int endOfFileByte, std::function<void()> beforeWait);

  // The next key; throws InputEnded at end of file or when the terminal is gone.
  std::string next();

 private:
  static constexpr int kTimedOut = -1;
  static constexpr int kNoMoreInput = -2;
  // How long the bytes of one escape sequence may lag behind each other;
  // after that a lone ESC is a key of its own.
  static constexpr int kSequenceTimeoutMs = 100;

  // A byte, kTimedOut after `timeoutMs` (negative waits for ever), or
  // kNoMoreInput at end of file or when the terminal is gone.
  int readByte(int timeoutMs);
  int readFollowingByte() { return readByte(kSequenceTimeoutMs); }
  bool waitReadable(int timeoutMs);
  std::string readEscapeSequence(bool altAllowed = true);
  std::string readCharacter(int lead);
  void swallowLineFeedAfterReturn();

  int input_;
  int endOfFileByte_;
  std::function<void()> beforeWait_;
  int pushedBack_ = kTimedOut;
  bool skipLineFeed_ = false;
};

}  // namespace qx
