#pragma once

#include <algorithm>

#include "text/columns.h"

namespace qx {

// Where the next character lands on a screen of 80 columns and 25 rows. The
// wrap after the 80th character of a row waits for the next character, so an
// 80-character line with its line end takes one row.
class ScreenCursor {
 public:
  int row() const { return row_; }
  // The cursor's own column: 81 while a wrap is pending.
  int shownColumn() const { return pendingWrap_ ? kColumns + 1 : column_; }
  // Column of the next character: 1 when it will wrap first.
  int nextColumn() const { return pendingWrap_ ? 1 : column_; }
  int cellColumn() const { return column_; }
  bool atLineStart() const { return column_ == 1 && !pendingWrap_; }
  // True when the next character starts a new row first.
  bool wrapPending() const { return pendingWrap_; }

  void afterCharacter() {
    if (column_ == kColumns) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }
  // To the start of the next row; false on the bottom row, where the screen
  // scrolls instead.
  bool newRow() {
    column_ = 1;
    pendingWrap_ = false;
    if (row_ == kRows) return false;
    ++row_;
    return true;
  }
  void moveTo(int row, int column) {
    row_ = std::clamp(row, 1, kRows);
    column_ = std::clamp(column, 1, kColumns);
    pendingWrap_ = false;
  }
  // One position back, for Backspace; true when that goes up a row.
  bool back() {
    if (pendingWrap_) {
      pendingWrap_ = false;
    } else if (column_ > 1) {
      --column_;
    } else if (row_ > 1) {
      --row_;
      column_ = kColumns;
      return true;
    }
    return false;
  }

 private:
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
};

}  // namespace qx
