/*
 * Keeps a text screen in memory as a ring of lines. Characters go into the cell under the cursor,
 * which then advances; the cursor also decides when a row is full and when the screen must scroll.
 * Reading a row back goes through the same ring index.
 */
#include "console/screen_model.h"

#include <algorithm>

namespace qx {
namespace {

// In place: each cell keeps its string, where fresh lines would build and
// copy 80 of them.
void blank(ScreenModel::Line& line) {
  for (ScreenModel::Cell& cell : line) {
    cell.assign(" ");
    cell.reverse = false;
  }
}

}  // namespace

void ScreenModel::Cell::assign(std::string_view text) {
  if (text.size() <= kShort) {
    longText_.reset();
    std::copy(text.begin(), text.end(), shortText_);
    size_ = static_cast<uint8_t>(text.size());
  } else {
    longText_ = std::make_unique<std::string>(text);
  }
}

void ScreenModel::Cell::append(std::string_view more) {
  if (longText_) {
    *longText_ += more;
  } else if (size_ + more.size() <= kShort) {
    std::copy(more.begin(), more.end(), shortText_ + size_);
    size_ = static_cast<uint8_t>(size_ + more.size());
  } else {
    // Both parts are joined before the pointer is set, since text() reads the heap string once
    // there is one.
    longText_ = std::make_unique<std::string>(std::string(text()) + std::string(more));
  }
}

bool ScreenModel::put(Character character, bool reverse) {
  if (character.width == 0 && !cursor_.atLineStart()) {
    const int column = cursor_.wrapPending() ? kColumns : cursor_.cellColumn() - 1;
    Line& line = this->line(cursor_.row());
    // Past the right half of a wide character to the cell holding its text.
    int holder = column;
    while (holder > 1 && line[holder - 1].text().empty()) --holder;
    // After a wide character in columns 5 and 6 the search starts at 6, finds it empty and joins
    // the mark to 5.
    line[holder - 1].append(character.bytes);
    return false;
  }
  const int width = std::max(character.width, 1);
  // A character of width 2 fits at column 79, but at 80 it would need column 81 and wraps.
  const bool wraps = cursor_.wrapPending() || cursor_.nextColumn() + width - 1 > kColumns;
  if (wraps) newRow();
  for (int half = 0; half < width; ++half) {
    cellAtCursor() = Cell(half == 0 ? std::string_view(character.bytes) : std::string_view(), reverse);
    cursor_.afterCharacter();
  }
  return wraps;
}

void ScreenModel::newRow() {
  if (cursor_.newRow()) return;
  if (keepScrolled_) {
    std::string top = rowText(1);
    // An all-blank row becomes empty: npos + 1 is 0.
    top.erase(top.find_last_not_of(' ') + 1);
    scrolled_.push_back(std::move(top));
  }
  // The top row, blanked, becomes the bottom one.
  blank(line(1));
  // With top_ 0, row 25 is now index (1 + 24) % 25 = 0, the line just blanked.
  top_ = (top_ + 1) % kRows;
}

void ScreenModel::clear() {
  for (Line& line : lines_) blank(line);
  cursor_.moveTo(1, 1);
}

bool ScreenModel::eraseBack(bool reverse) {
  const bool upARow = cursor_.back();
  cellAtCursor() = Cell(" ", reverse);
  return upARow;
}

std::string ScreenModel::rowText(int row) const {
  std::string text;
  for (const Cell& cell : line(row)) text += cell.text();
  return text;
}

int ScreenModel::usedColumns(int row) const {
  const Line& line = this->line(row);
  int used = kColumns;
  while (used > 0 && line[used - 1].text() == " " && !line[used - 1].reverse) --used;
  return used;
}

}  // namespace qx
