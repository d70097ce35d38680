#include "console/console.h"

#include <utility>

#include <optional>

#include "text/number_input.h"
#include "text/utf8.h"

namespace qx {
namespace {

constexpr std::string_view kNotANumber = "Please type one number.";
constexpr std::string_view kNotAWholeNumber = "Please type one whole number from -32768 to 32767.";
constexpr std::string_view kNotText = "Please type that again: a character could not be read.";
// Shown for a key that is no UTF-8 character; the answer is refused at Enter.
constexpr std::string_view kUnreadable = "\xef\xbf\xbd";
constexpr std::string_view kEraseLine = "\x15";  // Ctrl-U
constexpr std::string_view kEraseWord = "\x17";  // Ctrl-W

// Printable ASCII, or anything beyond ASCII: a character of another script,
// or a stray byte that the answer's check refuses.
bool isTypedCharacter(const std::string& key) {
  if (key.empty()) return false;
  const auto lead = static_cast<unsigned char>(key[0]);
  return lead >= 0x80 || (key.size() == 1 && lead >= 0x20 && lead < 0x7f);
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
  if (key == kEndOfInputKey) throw InputEnded();
  return key == "\n" ? "\r" : key;
}

std::string Console::readLine() {
  applyCursorVisible(true);
  TypedLine line;
  for (std::string key = nextKey(); !isEnter(key); key = nextKey()) edit(line, key);
  emitLineEnd();
  applyCursorVisible(cursorShown_);
  std::string text;
  for (const TypedCharacter& character : line) text += character.bytes;
  return text;
}

void Console::edit(TypedLine& line, const std::string& key) {
  if (key == kEndOfInputKey) {
    // A half-typed answer is not thrown away by a slip of the finger.
    if (line.empty()) throw InputEnded();
  } else if (isBackspace(key)) {
    if (!line.empty()) eraseTyped(line, line.size() - 1);
  } else if (key == kEraseLine) {
    eraseTyped(line, 0);
  } else if (key == kEraseWord) {
    eraseTyped(line, lastWordStart(line));
  } else if (isTypedCharacter(key)) {
    type(line, key);
  }
}

void Console::type(TypedLine& line, const std::string& key) {
  const bool readable = isUtf8(key);
  if (readable && !isShown(key)) return;
  const std::string_view shown = readable ? std::string_view(key) : kUnreadable;
  const int width = firstCharacter(shown).width;
  if (width == 0) {
    // A combining mark belongs to the character before; alone it is nothing.
    if (line.empty()) return;
    line.back().bytes += key;
  } else {
    // An unreadable key is kept as a byte that starts no character, so that
    // it cannot join a neighbour into one: the whole line is refused.
    line.push_back({readable ? key : std::string("\xff"), width});
  }
  emit(shown);
}

void Console::eraseTyped(TypedLine& line, size_t keep) {
  while (line.size() > keep) {
    eraseBack(line.back().width);
    line.pop_back();
  }
}

// As at a shell: the blanks before the cursor, then the word before them.
size_t Console::lastWordStart(const TypedLine& line) {
  size_t start = line.size();
  while (start > 0 && line[start - 1].bytes == " ") --start;
  while (start > 0 && line[start - 1].bytes != " ") --start;
  return start;
}

std::string Console::askReply(std::string_view prompt, bool questionMark) {
  print(prompt);
  if (questionMark) print("? ");
  return readLine();
}

float Console::askNumber(std::string_view prompt, bool questionMark) {
  return askNumberReply(prompt, questionMark).value;
}

Console::NumberReply Console::askNumberReply(std::string_view prompt, bool questionMark) {
  for (;;) {
    std::string reply = askReply(prompt, questionMark);
    if (std::optional<float> value = parseSingleReply(reply)) return {*value, std::move(reply)};
    printLine(kNotANumber);
  }
}

int16_t Console::askInteger(std::string_view prompt, bool questionMark) {
  for (;;) {
    if (std::optional<int16_t> value = parseInt16Reply(askReply(prompt, questionMark))) return *value;
    printLine(kNotAWholeNumber);
  }
}

std::string Console::askUtf8(std::string_view prompt, bool questionMark) {
  for (;;) {
    std::string reply = askReply(prompt, questionMark);
    if (isUtf8(reply)) return reply;
    printLine(kNotText);
  }
}

std::string Console::askText(std::string_view prompt, bool questionMark) {
  return askUtf8(prompt, questionMark);
}

std::string Console::askLine(std::string_view prompt) { return askUtf8(prompt, false); }

void Console::beginProgram() {
  cursorShown_ = false;
  applyCursorVisible(false);
  normalVideo();
}

}  // namespace qx
