/*
 * Plays a terminal in memory: text that Console emits becomes cells of a ScreenModel, and key
 * reads are served from a queue that the test fills beforehand. Reverse video is a flag kept here
 * and passed along with the characters put, so switching it changes later output and not what is
 * on the screen already. Clears, video switches, bells and cursor changes also go into one event
 * list, so a test can check their order.
 */
#include "testing/virtual_console.h"

#include <algorithm>

namespace qx {

VirtualConsole::VirtualConsole() { screen_.keepScrolledRows(); }

void VirtualConsole::type(std::string_view keys) {
  // A UTF-8 character is one key, as the terminal reads it.
  forEachCharacter(keys, [&](Character character) { keys_.emplace_back(character.bytes); });
}

void VirtualConsole::press(std::string_view key) { keys_.emplace_back(key); }

std::string VirtualConsole::rowText(int row) const { return screen_.rowText(row); }

std::string VirtualConsole::row(int row) const {
  std::string text = rowText(row);
  // On an all-blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

bool VirtualConsole::isReverse(int row, int column) const { return screen_.cell(row, column).reverse; }

std::string VirtualConsole::reverseMask(int row) const {
  std::string mask;
  for (int column = 1; column <= kColumns; ++column) mask += isReverse(row, column) ? '#' : ' ';
  mask.erase(mask.find_last_not_of(' ') + 1);
  return mask;
}

std::vector<std::string> VirtualConsole::transcript() const {
  std::vector<std::string> all = screen_.scrolledRows();
  for (int r = 1; r <= kRows; ++r) all.push_back(row(r));
  return all;
}

int VirtualConsole::beeps() const {
  return static_cast<int>(std::count(events_.begin(), events_.end(), "beep"));
}

void VirtualConsole::emit(std::string_view plain) {
  forEachCharacter(plain, [&](Character character) { screen_.put(character, reverse_); });
}

void VirtualConsole::emitLineEnd() { screen_.newRow(); }

void VirtualConsole::clearScreen() {
  screen_.clear();
  events_.push_back("clear");
}

void VirtualConsole::applyReverse(bool reverse) {
  reverse_ = reverse;
  events_.push_back(reverse ? "reverse" : "normal");
}

void VirtualConsole::ringBell() { events_.push_back("beep"); }

void VirtualConsole::applyCursorVisible(bool visible) {
  // Logged only on a change, unlike applyReverse, which logs repeated calls too.
  if (visible != cursorVisible_) events_.push_back(visible ? "cursor on" : "cursor off");
  cursorVisible_ = visible;
}

void VirtualConsole::placeCursor(int row, int column) { screen_.moveTo(row, column); }

std::string VirtualConsole::nextKey() {
  // A script that runs out ends the question with an exception, since no key could ever arrive.
  if (keys_.empty()) throw InputEnded();
  std::string key = keys_.front();
  keys_.pop_front();
  return key;
}

void VirtualConsole::eraseBack(int width) {
  for (int column = 0; column < width; ++column) screen_.eraseBack(reverse_);
}

}  // namespace qx
