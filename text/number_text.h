#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// Free format: sign place (blank or "-"), at most seven significant digits,
// one trailing blank. 0.5 gives " .5 ", 12345678 gives " 1.234568E+07 ".
std::string freeFormat(float value);
std::string freeFormat(int16_t value);
void appendFreeFormat(std::string& out, float value);
// The same rules on an exact value: its digits rounded to seven, halves
// away from zero.
std::string freeFormat(Decimal value);
void appendFreeFormat(std::string& out, Decimal value);

// A picture mask is literal text around one field ("$$#####,.##", "##.##",
// "\  \" ...). Each value goes through the literal text before the field and
// the field; the text after the field follows the last value. A value too wide
// for its field is printed whole behind a "%".
std::string formatMasked(std::string_view mask, std::initializer_list<float> values);
void appendMasked(std::string& out, std::string_view mask, std::initializer_list<float> values);
std::string formatMaskedText(std::string_view mask, std::string_view text);
std::string formatMasked(std::string_view mask, Decimal value);

// A value rounded to `places` decimals as a mask's field rounds it, and
// written as the field writes it but with no field around it: no blanks,
// no "$", no commas, no "%" ("1028.61", "-500.25", "0.00", "1985").
void appendPlainDecimal(std::string& out, float value, int places);
void appendPlainDecimal(std::string& out, Decimal value, int places);
inline void appendPlainDecimal(std::string& out, Cents value, int places) {
  appendPlainDecimal(out, asDecimal(value), places);
}

// The most bytes writePlainDecimal writes: a float's 39 whole digits, the
// sign, the point and four places.
inline constexpr size_t kPlainDecimalRoom = 48;
inline constexpr int kPlainDecimalPlaces = 4;

// What appendPlainDecimal appends, written at `at` instead, for the exports
// that put many figures in one row: `at` has room for kPlainDecimalRoom
// bytes and `places` is 0 to kPlainDecimalPlaces. Returns the text's end.
char* writePlainDecimal(char* at, float value, int places);
char* writePlainDecimal(char* at, Cents value, int places);
// The same written inline, for the exports' rows: text/figure_digits.h.

// Money written out with commas between thousands and two places, with a
// "$" in front when asked: "1,000.00", "$123,456.78", "-$5.00".
std::string moneyText(Cents value, bool dollar);
// A whole number with commas between thousands ("1,234,567", "-5,000"),
// as every text of a count or of whole dollars writes it.
std::string groupedWhole(long long value);

// A rate as a percentage with the places it needs, `leastPlaces` at least:
// .0225 is "2.25%", .08 is "8%" (with 3, "8.000%").
std::string percentText(Decimal rate, int leastPlaces = 0);

// What a number field asks of a number: the width before its point (below 0
// for no field: the bare number), the places after it, a "$" in front and
// commas between thousands.
struct MaskField {
  int width = 0;
  int decimals = 0;
  bool dollar = false;
  bool commas = false;
};

// A mask's text in front of its field, then the field as blanks with its
// point: a value is written into a copy of it. Size 0 when there is none.
struct MaskPicture {
  std::array<char, 64> text{};
  uint8_t size = 0;
  uint8_t pointAt = 0;  // where the whole part ends
  // The whole parts below which a value fits the field, without and with
  // its sign: 0 when none does.
  std::array<uint64_t, 2> fitsBelow{};
};

// A mask read once, for text that puts many values through the same one.
// It keeps views into `mask`, which must outlive it (a literal, say).
class PictureMask {
 public:
  explicit PictureMask(std::string_view mask);
  // What appendMasked gives.
  void append(std::string& out, std::initializer_list<float> values) const;
  void append(std::string& out, float value) const;
  // Exact values through the same field: rounded on their exact decimal.
  void append(std::string& out, std::initializer_list<Decimal> values) const;
  void append(std::string& out, std::initializer_list<Cents> values) const;
  // The text field of the mask with `text`, cut or filled with blanks to
  // its width, as formatMaskedText gives it.
  void appendText(std::string& out, std::string_view text) const;
  // Whether the mask's own text holds a tab character; a number never does.
  bool holdsTab() const { return holdsTab_; }

 private:
  // Through the picture when the value fits it, else the general path.
  template <class Value>
  void appendValue(std::string& out, Value value) const;

  std::string_view before_;
  // before_ again at the end of 16 bytes, when it fits, to be copied in one move.
  std::array<char, 16> beforeBlock_{};
  bool beforeInBlock_ = false;
  // For a field of few places that fits with the text before it.
  MaskPicture picture_;
  std::string_view after_;
  MaskField field_;
  size_t textWidth_ = 0;
  bool holdsTab_ = false;
};

}  // namespace qx
