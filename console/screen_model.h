#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/screen_cursor.h"
#include "text/columns.h"
#include "text/utf8.h"

namespace qx {

// What an 80x25 screen shows: a whole character and its video in each cell,
// and the cursor. The virtual console is one; the terminal keeps one to paint
// the screen again after the program was suspended.
class ScreenModel {
 public:
  // Sixteen bytes: a character's text of up to six bytes is held in place,
  // a longer one (a letter with several combining marks) on the heap, so
  // that the 2,000 cells of a screen take 32 KiB rather than 80.
  class Cell {
   public:
    Cell() = default;
    Cell(std::string_view text, bool reverse) : reverse(reverse) { assign(text); }

    // The whole character with its combining marks; empty on the right
    // half of a wide character, which holds no text of its own.
    std::string_view text() const {
      return longText_ ? std::string_view(*longText_) : std::string_view(shortText_, size_);
    }
    void assign(std::string_view text);
    void append(std::string_view more);

    bool reverse = false;

   private:
    static constexpr size_t kShort = 6;
    char shortText_[kShort] = {' '};
    uint8_t size_ = 1;
    std::unique_ptr<std::string> longText_;
  };
  using Line = std::array<Cell, kColumns>;

  // The rows that scroll off the top are kept from now on (tests read them).
  void keepScrolledRows() { keepScrolled_ = true; }

  // Puts `character` at the cursor: a combining one joins the cell before it,
  // a wide one that no longer fits on the row goes to the next. True when it
  // started a new row first, as the screen must be told with a line end.
  bool put(Character character, bool reverse);
  // To the start of the next row, scrolling on the bottom one.
  void newRow();
  void clear();
  void moveTo(int row, int column) { cursor_.moveTo(row, column); }
  // One column back, blanked with `reverse`; true when that goes up a row.
  bool eraseBack(bool reverse);

  const ScreenCursor& cursor() const { return cursor_; }
  const Cell& cell(int row, int column) const { return line(row).at(column - 1); }
  // All 80 cells of `row` as text; a wide character's text stands once.
  std::string rowText(int row) const;
  // The cells that show something: up to the last one not a normal blank.
  int usedColumns(int row) const;
  const std::vector<std::string>& scrolledRows() const { return scrolled_; }

 private:
  // Row `row`, from 1; std::out_of_range past the screen. The lines turn
  // round as the screen scrolls, so that no line is moved; `top_` is the
  // index of row 1.
  Line& line(int row) { return lines_[index(row)]; }
  const Line& line(int row) const { return lines_[index(row)]; }
  size_t index(int row) const {
    if (row < 1 || row > kRows) throw std::out_of_range("no screen row " + std::to_string(row));
    return (top_ + static_cast<size_t>(row - 1)) % kRows;
  }
  Cell& cellAtCursor() { return line(cursor_.row())[cursor_.cellColumn() - 1]; }

  std::array<Line, kRows> lines_{};
  size_t top_ = 0;
  ScreenCursor cursor_;
  bool keepScrolled_ = false;
  std::vector<std::string> scrolled_;
};

}  // namespace qx
