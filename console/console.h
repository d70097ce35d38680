#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "text/columns.h"
#include "text/line_writer.h"

namespace qx {

// Thrown by a console whose keyboard has nothing more to give (end of file,
// terminal gone, or the end of a test script).
class InputEnded : public std::runtime_error {
 public:
  InputEnded() : std::runtime_error("input ended") {}
};

// The 80-column text screen and its keyboard. Text wraps at column 80; an
// 80-character line with its line end takes one row.
class Console : public LineWriter {
 public:
  static constexpr int kNormalForeground = 7;
  static constexpr int kNormalBackground = 0;

  void clear();
  // Foreground 0 on background 7 is reverse video; anything else is normal.
  void setColours(int foreground, int background);
  void normalVideo() { setColours(kNormalForeground, kNormalBackground); }
  void reverseVideo() { setColours(kNormalBackground, kNormalForeground); }
  void beep();
  // Visible from now until the program ends.
  void showCursor();
  void moveCursor(int row, int column);

  // The key a device gives for the keyboard's end-of-file key (Ctrl-D).
  static constexpr std::string_view kEndOfInputKey = "\x04";

  // One key press, not shown: a multi-byte key (arrow, function key, a
  // character beyond ASCII) is one key. Enter reads as "\r". Ctrl-D ends
  // the input.
  std::string readKey();
  // Sends out what the console holds back, so that it stands on the screen
  // while the program works without waiting for a key (printing, say). A
  // read sends it out by itself.
  virtual void flush() {}

  // One edited line with echo, as at a shell: Backspace takes back one
  // character, Ctrl-U the whole line, Ctrl-W the last word; Ctrl-D ends the
  // input on an empty line only. Afterwards the cursor stands at the start
  // of the next line. The cursor shows while the line is typed. The line is
  // the bytes as typed, UTF-8 or not.
  std::string readLine();

  // The prompt, "? " when asked as a question, and a reply. Number kinds ask
  // again until the reply is one number, text kinds until it is UTF-8; an
  // empty reply is 0 or "".
  float askNumber(std::string_view prompt, bool questionMark = true);
  // The same, with the reply as it was typed: exact arithmetic reads the
  // decimal itself rather than the float nearest to it.
  struct NumberReply {
    float value = 0;
    std::string text;
  };
  NumberReply askNumberReply(std::string_view prompt, bool questionMark = true);
  int16_t askInteger(std::string_view prompt, bool questionMark = true);
  std::string askText(std::string_view prompt, bool questionMark = true);
  // The prompt as is, and the whole typed line, commas and blanks included.
  std::string askLine(std::string_view prompt);

  // A program starts with normal colours and the cursor hidden.
  void beginProgram();

 protected:
  virtual void clearScreen() = 0;
  virtual void applyReverse(bool reverse) = 0;
  virtual void ringBell() = 0;
  virtual void applyCursorVisible(bool visible) = 0;
  virtual void placeCursor(int row, int column) = 0;
  // Next key from the keyboard; throws InputEnded when there is none.
  virtual std::string nextKey() = 0;
  // Moves back over the `width` columns of the last character typed and
  // blanks them (Backspace while typing).
  virtual void eraseBack(int width) = 0;

 private:
  std::string askReply(std::string_view prompt, bool questionMark);
  std::string askUtf8(std::string_view prompt, bool questionMark);

  // A character of the line being typed, as the user sees it: its bytes
  // (combining marks joined to the character before) and its columns.
  struct TypedCharacter {
    std::string bytes;
    int width;
  };
  using TypedLine = std::vector<TypedCharacter>;
  // What `key` does to the line being typed.
  void edit(TypedLine& line, const std::string& key);
  void type(TypedLine& line, const std::string& key);
  // Takes back the typed characters after the first `keep`.
  void eraseTyped(TypedLine& line, size_t keep);
  static size_t lastWordStart(const TypedLine& line);

  bool cursorShown_ = false;
};

}  // namespace qx
