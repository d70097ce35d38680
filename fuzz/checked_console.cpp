/*
 * Records what passes through the virtual console while the base class does the real work. A key
 * just read is held until the next output: if that output matches it, it is the echo and joins the
 * reply being typed, otherwise it is program text. The column is followed as if rows never
 * wrapped, and a row is judged for width when the next one starts or when the result is asked for.
 */
#include "fuzz/checked_console.h"

#include <algorithm>
#include <cctype>

#include "text/columns.h"
#include "text/utf8.h"

namespace qx {
namespace {

// " 12.5 ", "-1.234568E+07 ": what free format gives, from " 0 " up.
bool isFreeFormatFigure(std::string_view text) {
  if (text.size() < 3 || (text.front() != ' ' && text.front() != '-') || text.back() != ' ') return false;
  bool digit = false;
  for (char c : text.substr(1, text.size() - 2)) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digit = true;
    } else if (c != '.' && c != 'E' && c != '+' && c != '-') {
      return false;
    }
  }
  return digit;
}

// "%$1,050,000.00", "%-12": a figure printed whole behind the "%" of its field.
bool holdsOverflowedField(std::string_view text) {
  for (size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
    if (at + 1 < text.size() &&
        (text[at + 1] == '$' || text[at + 1] == '-' || std::isdigit(static_cast<unsigned char>(text[at + 1])))) {
      return true;
    }
  }
  return false;
}

// Takes the last UTF-8 character off `text`: its continuation bytes and the
// byte that leads them.
void popCharacter(std::string& text) {
  while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80) text.pop_back();
  if (!text.empty()) text.pop_back();
}

}  // namespace

bool CheckedConsole::rowIsOverlong() const {
  // With 75 columns of text and then " 12.5 ", the row ends at 81, but the figure is 3 wider than
  // " 0 ", so it counts as 78.
  return rowEnd_ - rowStretch_ > kColumns && !rowOverflowed_;
}

std::optional<std::string> CheckedConsole::overlongRow() const {
  if (overlongRow_) return overlongRow_;
  if (rowIsOverlong()) return rowText_;
  return std::nullopt;
}

void CheckedConsole::startRow(int column) {
  // Must come before the resets below, which wipe what it judges. The first overlong row is kept
  // and later ones are ignored.
  if (!overlongRow_ && rowIsOverlong()) overlongRow_ = rowText_;
  keyToEcho_.reset();
  rowText_.clear();
  rowColumn_ = column;
  rowEnd_ = 0;
  rowStretch_ = 0;
  rowOverflowed_ = false;
}

void CheckedConsole::emit(std::string_view plain) {
  // A key that is no UTF-8 character is echoed as the replacement character.
  bool echo = keyToEcho_ && (plain == *keyToEcho_ || (plain == "\xef\xbf\xbd" && !isUtf8(*keyToEcho_)));
  rowText_ += plain;
  const int width = displayWidth(plain);
  rowColumn_ += width;
  if (echo) {
    // A combining mark joins the character before it, as the line input keeps it.
    if (width == 0 && !typing_.empty()) {
      // Kept in one entry with its base character, so one Backspace takes both off the reply.
      typing_.back() += *keyToEcho_;
    } else {
      typing_.push_back(*keyToEcho_);
    }
    keyToEcho_.reset();
  } else {
    keyToEcho_.reset();
    if (!plain.empty()) {
      programText_ += plain;
      // rowColumn_ is the next free column, so the text ends one before it. An echo moves the
      // column but not this end, so a long reply alone never makes a row overlong.
      rowEnd_ = rowColumn_ - 1;
      if (isFreeFormatFigure(plain)) rowStretch_ += static_cast<int>(plain.size()) - 3;
      rowOverflowed_ = rowOverflowed_ || holdsOverflowedField(plain);
    }
  }
  VirtualConsole::emit(plain);
}

void CheckedConsole::emitLineEnd() {
  if (!typing_.empty()) {
    std::string reply;
    for (const std::string& key : typing_) reply += key;
    replies_.push_back(reply);
  }
  typing_.clear();
  programText_ += '\n';
  startRow(1);
  VirtualConsole::emitLineEnd();
}

void CheckedConsole::clearScreen() {
  programText_ += '\n';
  startRow(1);
  VirtualConsole::clearScreen();
}

void CheckedConsole::placeCursor(int row, int column) {
  // A cursor move counts as a line break, so that texts from different places don't run together
  // into one word.
  programText_ += '\n';
  startRow(column);
  VirtualConsole::placeCursor(row, column);
}

std::string CheckedConsole::nextKey() {
  std::string key = VirtualConsole::nextKey();
  keyToEcho_ = key;
  return key;
}

void CheckedConsole::eraseBack(int width) {
  keyToEcho_.reset();
  if (!typing_.empty()) typing_.pop_back();
  popCharacter(rowText_);
  rowColumn_ = std::max(1, rowColumn_ - width);
  VirtualConsole::eraseBack(width);
}

}  // namespace qx
