#include "console/console.h"

#include <optional>

#include "text/number_input.h"

namespace qx {
namespace {

constexpr std::string_view kNotANumber = "Please type one number.";
constexpr std::string_view kNotAWholeNumber = "Please type one whole number from -32768 to 32767.";

bool isTypedCharacter(const std::string& key) {
  return key.size() == 1 && key[0] >= 0x20 && key[0] < 0x7f;
}

bool isBackspace(const std::string& key) { return key == "\x7f" || key == "\b"; }

bool isEnter(const std::string& key) { return key == "\r" || key == "\n"; }

}  // namespace

void Console::clear() { clearScreen(); }

void Console::setColours(int foreground, int background) {
  applyReverse(foreground == kNormalBackground && background == kNormalForeground);
}

void Console::beep() { ringBell(); }

void Console::showCursor() {
  cursorShown_ = true;
  applyCursorVisible(true);
}

void Console::moveCursor(int row, int column) { placeCursor(row, column); }

std::string Console::readKey() {
  std::string key = nextKey();
  return key == "\n" ? "\r" : key;
}

std::string Console::readLine() {
  applyCursorVisible(true);
  std::string line;
  for (;;) {
    std::string key = nextKey();
    if (isEnter(key)) break;
    if (isBackspace(key)) {
      if (!line.empty()) {
        line.pop_back();
        eraseBack();
      }
    } else if (isTypedCharacter(key)) {
      line += key;
      emit(key);
    }
  }
  emitLineEnd();
  applyCursorVisible(cursorShown_);
  return line;
}

std::string Console::askReply(std::string_view prompt, bool questionMark) {
  print(prompt);
  if (questionMark) print("? ");
  return readLine();
}

float Console::askNumber(std::string_view prompt, bool questionMark) {
  for (;;) {
    if (std::optional<float> value = parseSingleReply(askReply(prompt, questionMark))) return *value;
    printLine(kNotANumber);
  }
}

int16_t Console::askInteger(std::string_view prompt, bool questionMark) {
  for (;;) {
    if (std::optional<int16_t> value = parseInt16Reply(askReply(prompt, questionMark))) return *value;
    printLine(kNotAWholeNumber);
  }
}

std::string Console::askText(std::string_view prompt, bool questionMark) {
  return askReply(prompt, questionMark);
}

std::string Console::askLine(std::string_view prompt) { return askReply(prompt, false); }

void Console::beginProgram() {
  cursorShown_ = false;
  applyCursorVisible(false);
  normalVideo();
}

}  // namespace qx
