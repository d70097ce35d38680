/*
 * Checks how text is cut into characters, measured in display columns and tested for code points a
 * name or key must not hold. Input bytes are mostly written as escapes, so that ill-formed
 * sequences can stand beside good ones. The tests share no state: a table drives validity and
 * width, and the others walk a string to its end or look at single results.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

struct TextCase {
  const char* name;
  std::string text;
  bool utf8;
  int width;
};

TEST(Utf8, WellFormedTextAndItsColumns) {
  // Each byte of a broken sequence counts one column: "AB" with two bytes of a cut-off euro sign
  // makes 2 + 2 = 4. A literal is split where a hex digit follows an escape ("\x80" "B"), because
  // the escape would otherwise take that digit in.
  const std::vector<TextCase> cases = {
      {"empty", "", true, 0},
      {"ASCII", "JOHN Q. SAMPLE", true, 14},
      {"accented capitals", "JOS\xc3\x89 GARC\xc3\x8d" "A MU\xc3\x91OZ", true, 17},
      {"numero sign", "N\xc2\xba 3", true, 4},
      {"euro sign", "5\xe2\x82\xac", true, 2},
      {"wide ideographs", "\xe5\xb1\xb1\xe7\x94\xb0", true, 4},
      {"combining acute takes no column", "E\xcc\x81", true, 1},
      {"form feed keeps its position", "\f", true, 1},
      {"stray continuation byte", "A\x80" "B", false, 3},
      {"lead byte without its continuation", "\xc3" "A", false, 2},
      {"cut off at the end", "AB\xe2\x82", false, 4},
      {"overlong slash", "\xc0\xaf", false, 2},
      {"UTF-16 surrogate", "\xed\xa0\x80", false, 3},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", false, 4},
      {"Latin-1 byte", "M\xdcNCHEN", false, 7},
  };
  for (const TextCase& c : cases) {
    // Names the row in a failure's output; the EXPECTs let the loop go on to the remaining rows.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(isUtf8(c.text), c.utf8);
    EXPECT_EQ(displayWidth(c.text), c.width);
  }
}

TEST(Utf8, ControlCharactersAndSeparatorsAreNotShown) {
  // A combining mark alone counts as shown although it takes no column, and so does the no-break
  // space.
  for (const char* shown : {"A", " ", "\xc3\x89", "\xc2\xa0", "\xe5\xb1\xb1", "\xcc\x81"}) {
    EXPECT_TRUE(isShown(shown)) << shown;
  }
  // The last one is no control character but a byte that starts no character; it is refused as
  // well.
  for (const char* hidden : {"\x01", "\x7f", "\xc2\x85", "\xc2\x9b", "\xe2\x80\xa8", "\xe2\x80\xa9", "\xff"}) {
    EXPECT_FALSE(isShown(hidden)) << hidden;
  }
}

TEST(Utf8, CharactersComeWholeAndStrayBytesOneByOne) {
  std::vector<std::string> seen;
  std::vector<int> widths;
  forEachCharacter("a\xc3\xa9\xe5\xb1\xb1\xff" "b", [&](Character character) {
    seen.emplace_back(character.bytes);
    widths.push_back(character.width);
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "\xc3\xa9", "\xe5\xb1\xb1", "\xff", "b"}));
  EXPECT_EQ(widths, (std::vector<int>{1, 1, 2, 1, 1}));
}

// Code points read back as they were written; a byte that starts no
// character is the stray sign the caller asks for.
TEST(Utf8, CodePointsReadAndWrittenBack) {
  std::string text;
  // One code point for each encoded length, 1 to 4 bytes, appended to the same string: 10 bytes in
  // all.
  for (char32_t code : {U'A', U'\u00C9', U'\u20AC', U'\U0001F600'}) appendUtf8(text, code);
  EXPECT_EQ(text, "A\xc3\x89\xe2\x82\xac\xf0\x9f\x98\x80");
  std::vector<char32_t> codes;
  std::vector<size_t> lengths;
  const std::string withStray = text + "\xff";
  // The view points into `withStray`, which has to outlive the loop. A stray byte has length 1, so
  // the walk also gets past it and ends.
  for (std::string_view rest = withStray; !rest.empty();) {
    CodePoint point = firstCodePoint(rest, U'?');
    codes.push_back(point.code);
    lengths.push_back(point.length);
    rest.remove_prefix(point.length);
  }
  EXPECT_EQ(codes, (std::vector<char32_t>{U'A', U'\u00C9', U'\u20AC', U'\U0001F600', U'?'}));
  EXPECT_EQ(lengths, (std::vector<size_t>{1, 2, 3, 4, 1}));
}

TEST(Utf8Test, AKeyHoldsNothingInvisibleAndComparesComposed) {
  // U+200B (zero width space) and U+FEFF (byte-order mark) are Unicode's
  // format characters (Cf); a name may hold them, a key may not.
  EXPECT_FALSE(firstFault("A1\xE2\x80\x8B").has_value());
  const std::optional<TextFault> space = firstKeyFault("A1\xE2\x80\x8B");
  // Ends the test here when nothing was found, before `space` is dereferenced.
  ASSERT_TRUE(space.has_value());
  // The offset counts bytes: "A" and "1" come before the three bytes of U+200B.
  EXPECT_EQ(space->offset, 2u);
  EXPECT_EQ(faultInWords(*space), "an invisible character (U+200B)");
  EXPECT_EQ(faultInWords(*firstKeyFault("\xEF\xBB\xBF" "A1")), "an invisible character (U+FEFF)");
  EXPECT_EQ(faultInWords(*firstKeyFault("A\x1B" "1")), "a control character (U+001B)");
  EXPECT_FALSE(firstKeyFault("JOS\xC3\x89 A-1").has_value());
  // E + U+0301 composes to U+00C9; what is composed already stays.
  EXPECT_EQ(composed("E\xCC\x81"), "\xC3\x89");
  EXPECT_EQ(composed("\xC3\x89X"), "\xC3\x89X");
}

}  // namespace
}  // namespace qx
