#include "testing/virtual_console.h"

#include <algorithm>

namespace qx {

VirtualConsole::VirtualConsole() = default;

void VirtualConsole::type(std::string_view keys) {
  for (char c : keys) keys_.emplace_back(1, c);
}

void VirtualConsole::press(std::string_view key) { keys_.emplace_back(key); }

std::string VirtualConsole::lineText(const Line& line) {
  std::string text;
  for (const Cell& cell : line) text += cell.ch;
  return text;
}

std::string VirtualConsole::rowText(int row) const { return lineText(cells_.at(row - 1)); }

std::string VirtualConsole::row(int row) const {
  std::string text = rowText(row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool VirtualConsole::isReverse(int row, int column) const {
  return cells_.at(row - 1).at(column - 1).reverse;
}

std::string VirtualConsole::reverseMask(int row) const {
  std::string mask;
  for (const Cell& cell : cells_.at(row - 1)) mask += cell.reverse ? '#' : ' ';
  mask.erase(mask.find_last_not_of(' ') + 1);
  return mask;
}

std::vector<std::string> VirtualConsole::transcript() const {
  std::vector<std::string> all = scrolledOff_;
  for (int r = 1; r <= kRows; ++r) all.push_back(row(r));
  return all;
}

int VirtualConsole::beeps() const {
  return static_cast<int>(std::count(events_.begin(), events_.end(), "beep"));
}

void VirtualConsole::newRow() {
  if (cursor_.newRow()) return;
  scrolledOff_.push_back(row(1));
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back() = Line{};
}

void VirtualConsole::emit(std::string_view plain) {
  for (char c : plain) {
    if (cursor_.wrapPending()) newRow();
    cell() = Cell{c, reverse_};
    cursor_.afterCharacter();
  }
}

void VirtualConsole::emitLineEnd() { newRow(); }

void VirtualConsole::clearScreen() {
  cells_.fill(Line{});
  cursor_.moveTo(1, 1);
  events_.push_back("clear");
}

void VirtualConsole::applyReverse(bool reverse) {
  reverse_ = reverse;
  events_.push_back(reverse ? "reverse" : "normal");
}

void VirtualConsole::ringBell() { events_.push_back("beep"); }

void VirtualConsole::applyCursorVisible(bool visible) {
  if (visible != cursorVisible_) events_.push_back(visible ? "cursor on" : "cursor off");
  cursorVisible_ = visible;
}

void VirtualConsole::placeCursor(int row, int column) { cursor_.moveTo(row, column); }

std::string VirtualConsole::nextKey() {
  if (keys_.empty()) throw InputEnded();
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void VirtualConsole::eraseBack() {
  cursor_.back();
  cell() = Cell{' ', reverse_};
}

VirtualConsole::Cell& VirtualConsole::cell() {
  return cells_[cursor_.row() - 1][cursor_.cellColumn() - 1];
}

}  // namespace qx
