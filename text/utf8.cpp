/*
 * Measures, normalizes, cuts and checks UTF-8 text through utf8proc, one code point at a time. The
 * walks step by the byte length that firstCharacter or firstCodePoint returns, and both count a
 * malformed byte as a unit of length one, so bad input still moves forward. Both read the front
 * byte at once, so their callers test for empty text first. The fault finders return a byte offset
 * and a code, which faultInWords turns into a phrase. Nothing here keeps state between calls.
 */
#include "text/utf8.h"

#include <utf8proc.h>

#include <cstdlib>

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace qx {
namespace {

// Text that utf8proc refuses, such as malformed UTF-8, comes back unchanged instead of as an
// error.
std::string mapped(std::string_view text, utf8proc_option_t options) {
  utf8proc_uint8_t* result = nullptr;
  const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                               static_cast<utf8proc_ssize_t>(text.size()), &result, options);
  if (length < 0) return std::string(text);
  std::string out(reinterpret_cast<const char*>(result), static_cast<size_t>(length));
  // utf8proc_map allocates its result with malloc, so it is released with free once copied.
  std::free(result);
  return out;
}

}  // namespace

std::string composed(std::string_view text) {
  return mapped(text, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
}

// Accented letters are decomposed, lose their combining marks and are composed again: "é" gives
// "e".
std::string withoutMarks(std::string_view text) {
  return mapped(text, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_STRIPMARK));
}

// The returned bytes are a view into `text`. A combining mark is a character of its own, of width
// 0.
Character firstCharacter(std::string_view text) {
  // ASCII, every printed figure and rule: one byte, one column.
  if (static_cast<unsigned char>(text.front()) < 0x80) return {text.substr(0, 1), 1};
  utf8proc_int32_t code = 0;
  utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                             static_cast<utf8proc_ssize_t>(text.size()), &code);
  if (length <= 0) return {text.substr(0, 1), 1};
  // Control characters (a form feed on paper) keep the one position they had.
  int width = code < 0x20 || code == 0x7f ? 1 : utf8proc_charwidth(code);
  return {text.substr(0, static_cast<size_t>(length)), width};
}

// `stray` is the code reported for a malformed byte, so a caller can choose a value it recognizes.
CodePoint firstCodePoint(std::string_view text, char32_t stray) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return {lead, 1};
  utf8proc_int32_t code = 0;
  utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                             static_cast<utf8proc_ssize_t>(text.size()), &code);
  if (length <= 0) return {stray, 1};
  return {static_cast<char32_t>(code), static_cast<size_t>(length)};
}

// Four bytes hold the longest UTF-8 sequence. A code above 0x10FFFF encodes to length 0 and
// appends nothing.
void appendUtf8(std::string& out, char32_t code) {
  utf8proc_uint8_t bytes[4];
  utf8proc_ssize_t length = utf8proc_encode_char(static_cast<utf8proc_int32_t>(code), bytes);
  out.append(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
}

// False for control characters, line and paragraph separators, and malformed or empty input.
// Format characters such as U+200B pass; firstKeyFault looks for those.
bool isShown(std::string_view character) {
  utf8proc_int32_t code = 0;
  if (utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(character.data()),
                       static_cast<utf8proc_ssize_t>(character.size()), &code) <= 0) {
    return false;
  }
  const utf8proc_category_t category = utf8proc_category(code);
  return category != UTF8PROC_CATEGORY_CC && category != UTF8PROC_CATEGORY_ZL &&
         category != UTF8PROC_CATEGORY_ZP;
}

bool isUtf8(std::string_view text) {
  while (!text.empty()) {
    utf8proc_int32_t code = 0;
    utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                               static_cast<utf8proc_ssize_t>(text.size()), &code);
    if (length <= 0) return false;
    text.remove_prefix(static_cast<size_t>(length));
  }
  return true;
}

namespace {

// The length of the run of ASCII bytes `text` starts with, eight at a time.
size_t asciiPrefix(std::string_view text) {
  size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    // A set high bit marks a non-ASCII byte. The byte loop below then finds its exact place, and
    // also covers a tail shorter than eight.
    if ((word & 0x8080808080808080u) != 0) break;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

int displayWidth(std::string_view text) {
  const size_t ascii = asciiPrefix(text);
  int width = static_cast<int>(ascii);
  text.remove_prefix(ascii);
  while (!text.empty()) {
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      ++width;
      text.remove_prefix(1);
      continue;
    }
    Character character = firstCharacter(text);
    width += character.width;
    text.remove_prefix(character.bytes.size());
  }
  return width;
}

std::optional<TextFault> firstFault(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead >= 0x20 && lead < 0x7f) {
      ++at;
      continue;
    }
    const Character character = firstCharacter(text.substr(at));
    const CodePoint code = firstCodePoint(character.bytes, lead);
    // A valid code point from 0x80 up takes at least two bytes, so a single byte here is
    // malformed, and `code` holds that byte itself.
    const bool notUtf8 = lead >= 0x80 && character.bytes.size() == 1;
    if (notUtf8 || !isShown(character.bytes)) return TextFault{at, code.code, notUtf8};
    at += character.bytes.size();
  }
  return std::nullopt;
}

// The first pass proves the text well formed, so the stray value 0 below is not used. A control
// character is therefore reported even when an invisible one stands before it.
std::optional<TextFault> firstKeyFault(std::string_view text) {
  if (std::optional<TextFault> fault = firstFault(text)) return fault;
  for (size_t at = 0; at < text.size();) {
    const CodePoint code = firstCodePoint(text.substr(at), 0);
    if (utf8proc_category(static_cast<utf8proc_int32_t>(code.code)) == UTF8PROC_CATEGORY_CF) {
      return TextFault{at, code.code, false, true};
    }
    at += code.length;
  }
  return std::nullopt;
}

std::string faultInWords(const TextFault& fault) {
  char words[48];
  if (fault.notUtf8) {
    std::snprintf(words, sizeof words, "a byte that is not UTF-8 (0x%02X)", static_cast<unsigned>(fault.code));
  } else if (fault.invisible) {
    std::snprintf(words, sizeof words, "an invisible character (U+%04X)", static_cast<unsigned>(fault.code));
  } else {
    std::snprintf(words, sizeof words, "a control character (U+%04X)", static_cast<unsigned>(fault.code));
  }
  return words;
}

// `longest` counts characters, not bytes, and the ellipsis comes on top: with 3, "abcd" gives
// "abc…" but "abc" stays whole. Each malformed byte becomes one U+FFFD.
std::string shownInMessage(std::string_view text, size_t longest) {
  std::string shown;
  for (size_t characters = 0; !text.empty(); ++characters) {
    if (characters == longest) return shown + "\u2026";
    const Character character = firstCharacter(text);
    if (!isShown(character.bytes)) {
      shown += "\ufffd";
    } else {
      shown += character.bytes;
    }
    text.remove_prefix(character.bytes.size());
  }
  return shown;
}

std::string_view leadingColumns(std::string_view text, int columns) {
  size_t length = 0;
  int used = 0;
  while (length < text.size()) {
    const Character character = firstCharacter(text.substr(length));
    // A wide character that would straddle the limit is left out: two of width 2 in 3 columns give
    // only the first. Marks of width 0 still follow their letter when the columns are full.
    if (used + character.width > columns) break;
    used += character.width;
    length += character.bytes.size();
  }
  return text.substr(0, length);
}

}  // namespace qx
