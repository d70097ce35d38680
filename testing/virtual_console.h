#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen_model.h"

namespace qx {

// An 80x25 screen in memory with a scripted keyboard, for tests. It follows
// the same wrap, tab and scroll rules as the terminal; each cell holds a
// whole UTF-8 character.
class VirtualConsole : public Console {
 public:
  VirtualConsole();

  // Queues each character of `keys` as one key press.
  void type(std::string_view keys);
  // Queues one key press of several bytes (an arrow key, say).
  void press(std::string_view key);
  size_t keysLeft() const { return keys_.size(); }

  // Row `row` (from 1), trailing blanks removed; rowText keeps all 80 cells.
  std::string row(int row) const;
  std::string rowText(int row) const;
  bool isReverse(int row, int column) const;
  // The columns of `row` shown in reverse video, as a text of the same
  // width with '#' for a reverse cell and ' ' for a normal one, trimmed.
  std::string reverseMask(int row) const;
  // Every row that scrolled off the top, oldest first, then the screen.
  std::vector<std::string> transcript() const;

  int cursorRow() const { return screen_.cursor().row(); }
  int cursorColumn() const { return screen_.cursor().shownColumn(); }
  bool cursorVisible() const { return cursorVisible_; }
  bool inReverse() const { return reverse_; }
  // "clear", "beep", "reverse", "normal", "cursor on", "cursor off", in order.
  const std::vector<std::string>& events() const { return events_; }
  int beeps() const;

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
  ScreenModel screen_;
  std::deque<std::string> keys_;
  std::vector<std::string> events_;
  bool reverse_ = false;
  bool cursorVisible_ = true;
};

}  // namespace qx
