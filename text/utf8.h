#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

// Typed and printed text is UTF-8. A display column is one cell of the screen
// or one printed position: most characters take one, East Asian wide ones two,
// combining marks none.

// True when `text` is a whole number of well-formed UTF-8 characters.
bool isUtf8(std::string_view text);

// The text in Unicode's composed form (NFC): a letter and its combining
// mark as the one character that has both ("E" + U+0301 as "É"), so that
// what a document's text layer gives back is what it shows and two texts
// that read alike compare alike. Text that is
// not UTF-8 is returned as it is.
std::string composed(std::string_view text);
// The text with its letters' marks taken off ("José" as "Jose"), for a
// file name; text that is not UTF-8 is returned as it is.
std::string withoutMarks(std::string_view text);

// The columns `text` takes. A byte that starts no well-formed character takes
// one column, as the byte a printer is sent would.
int displayWidth(std::string_view text);

// The first character of `text` (a whole UTF-8 sequence, or one stray byte)
// and its columns; `text` must not be empty.
struct Character {
  std::string_view bytes;
  int width;
};
Character firstCharacter(std::string_view text);

// The code point `text` starts with and its length in bytes; a byte that
// starts no well-formed character is returned as `stray` with length 1.
// `text` must not be empty.
struct CodePoint {
  char32_t code;
  size_t length;
};
CodePoint firstCodePoint(std::string_view text, char32_t stray);

// `code` as UTF-8.
void appendUtf8(std::string& out, char32_t code);

// True when `character` (one UTF-8 character) shows something or is a blank:
// no control character (C0, DEL or C1) and no line or paragraph separator,
// which would move the cursor behind the screen's back.
bool isShown(std::string_view character);

// The first character of `text` a name or an address must not hold: one
// that isShown() refuses, or a byte that starts no well-formed character.
struct TextFault {
  size_t offset;  // in bytes
  char32_t code;  // the code point, or the byte when `notUtf8`
  bool notUtf8;
  bool invisible = false;  // a format character (Unicode category Cf)
};
std::optional<TextFault> firstFault(std::string_view text);
// The same for a key that names a thing, such as a loan's id: also no
// invisible format character (U+200B, U+FEFF, ...), which would make two
// keys that read alike differ.
std::optional<TextFault> firstKeyFault(std::string_view text);
// "a control character (U+000A)", "an invisible character (U+200B)" or "a
// byte that is not UTF-8 (0xFF)".
std::string faultInWords(const TextFault& fault);

// `text` as a message may echo it: each fault shown as U+FFFD, and cut
// after `longest` characters with "…".
std::string shownInMessage(std::string_view text, size_t longest = 60);

// The longest start of `text` that takes at most `columns` display
// columns, never ending inside a character.
std::string_view leadingColumns(std::string_view text, int columns);

// Calls `visit(Character)` for each character of `text` in order.
template <typename Visit>
void forEachCharacter(std::string_view text, Visit visit) {
  while (!text.empty()) {
    Character character = firstCharacter(text);
    visit(character);
    text.remove_prefix(character.bytes.size());
  }
}

}  // namespace qx
