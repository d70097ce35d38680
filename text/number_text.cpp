#include "text/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "text/figure_digits.h"

// Every rounding here works on the float's exact binary value m * 2^e
// (m < 2^24), with integers or, for a few places, in a double where the
// product is exact: a half goes away from zero only when the stored value is
// exactly a half, so 0.125 gives 0.13 and 2.675, stored a little below, 2.67.

namespace qx {
namespace {

using Wide = unsigned __int128;

constexpr std::array<Wide, 39> kPowersOfTen = [] {
  std::array<Wide, 39> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

constexpr uint64_t powerOfTen(int n) { return static_cast<uint64_t>(kPowersOfTen[n]); }

// A finite float's magnitude: m * 2^e.
struct Binary {
  uint32_t m;
  int e;
};

Binary binaryOf(float value) {
  uint32_t bits = std::bit_cast<uint32_t>(value);
  uint32_t biased = (bits >> 23) & 0xff;
  uint32_t fraction = bits & 0x7fffff;
  if (biased == 0) return {fraction, -149};
  return {fraction | 0x800000, static_cast<int>(biased) - 150};
}

// A magnitude below 2^24 with binary places: whole + rest / 2^places.
struct Split {
  uint32_t whole;
  uint32_t rest;
  int places;
};

Split splitAtPoint(Binary b) {
  int places = -b.e;
  if (places >= 24) return {0, b.m, places};
  return {b.m >> places, b.m & ((1u << places) - 1), places};
}

// A fraction f / 2^places (f < 2^places) read one decimal place at a time.
// Ten times f / 2^places is 5f / 2^(places - 1): f grows by five and loses a
// binary place, which for a float's fraction keeps it below 2^114.
class FractionDigits {
 public:
  FractionDigits(Wide f, int places) : f_(f), places_(places) {}

  int next() {
    if (places_ == 0) return 0;
    f_ *= 5;
    --places_;
    if (places_ >= 128) return 0;
    int digit = static_cast<int>(f_ >> places_);
    f_ &= (Wide{1} << places_) - 1;
    return digit;
  }

  // Whether what is left is at least half of the last place read.
  bool atLeastHalf() const {
    return places_ >= 1 && places_ <= 128 && f_ >= (Wide{1} << (places_ - 1));
  }

 private:
  Wide f_;
  int places_;
};

// ",000" to ",999": a group of thousands and its comma for one division.
constexpr std::array<char, 4000> kThousands = [] {
  std::array<char, 4000> groups{};
  for (int i = 0; i < 1000; ++i) {
    groups[4 * i] = ',';
    groups[4 * i + 1] = static_cast<char>('0' + i / 100);
    groups[4 * i + 2] = static_cast<char>('0' + i / 10 % 10);
    groups[4 * i + 3] = static_cast<char>('0' + i % 10);
  }
  return groups;
}();

// Exactly `count` digits of n, with leading zeros, ending just before `end`;
// returns the first.
using figure_digits::placesOf;
char* placesBefore(char* end, uint64_t n, int count) { return placesOf(end, n, count); }

// n's decimal digits, without leading zeros ("0" for zero).
char* digitsBefore(char* end, uint64_t n) {
  for (; n >= 100; n /= 100) {
    end -= 2;
    std::copy_n(&kDigitPairs[2 * (n % 100)], 2, end);
  }
  return placesBefore(end, n, n >= 10 ? 2 : 1);
}

char* digitsBefore(char* end, Wide n) {
  constexpr uint64_t kChunk = powerOfTen(19);
  while (n >> 64 != 0) {
    end = placesBefore(end, static_cast<uint64_t>(n % kChunk), 19);
    n /= kChunk;
  }
  return digitsBefore(end, static_cast<uint64_t>(n));
}

// ---- Free format -------------------------------------------------------

// A magnitude rounded to seven significant digits: 0.ddddddd x 10^point, with
// 10^6 <= digits < 10^7, or digits 0 for zero.
struct Significant {
  uint32_t digits;
  int point;
};

constexpr uint32_t kSevenDigits = 10'000'000;

// Adds the rounding to seven digits; a carry out of the seventh moves the point.
Significant roundedUp(uint64_t digits, bool up, int point) {
  digits += up;
  if (digits == kSevenDigits) return {kSevenDigits / 10, point + 1};
  return {static_cast<uint32_t>(digits), point};
}

Significant significantOf(Binary b) {
  if (b.m == 0) return {0, 0};
  if (b.e >= 0) {
    // An integer of at least 2^23, so of seven digits or more.
    Wide n = Wide{b.m} << b.e;
    int count = 7;
    while (count < 39 && n >= kPowersOfTen[count]) ++count;
    if (count == 7) return {static_cast<uint32_t>(n), 7};
    Wide unit = kPowersOfTen[count - 7];
    return roundedUp(static_cast<uint64_t>(n / unit), n % unit >= unit / 2, count);
  }
  int places = -b.e;
  // 10^(point-1) <= value < 10^point, point being `guess` or one more:
  // 2^E <= value < 2^(E+1), and 78913 / 2^18 is log10(2) closely enough.
  int binaryExponent = std::bit_width(b.m) - 1 - places;
  int guess = ((binaryExponent * 78913) >> 18) + 1;
  int scale = 7 - guess;
  if (scale <= 19) {
    // value * 10^scale = m * 10^scale / 2^places, below 2^88 with places < 70.
    Wide scaled = Wide{b.m} * powerOfTen(scale);
    uint64_t digits = static_cast<uint64_t>(scaled >> places);
    bool up = (scaled & ((Wide{1} << places) - 1)) >= (Wide{1} << (places - 1));
    if (digits < kSevenDigits) return roundedUp(digits, up, guess);
    return roundedUp(digits / 10, digits % 10 >= 5, guess + 1);
  }
  // Below 10^-12: the leading zeros are read off one place at a time.
  FractionDigits fraction(b.m, places);
  int point = 0;
  int digit = fraction.next();
  for (; digit == 0; digit = fraction.next()) --point;
  uint64_t digits = static_cast<uint64_t>(digit);
  for (int i = 1; i < 7; ++i) digits = digits * 10 + static_cast<uint64_t>(fraction.next());
  return roundedUp(digits, fraction.atLeastHalf(), point);
}

void appendFreeDigits(std::string& out, Significant s) {
  if (s.digits == 0) {
    out += '0';
    return;
  }
  uint32_t digits = s.digits;
  int count = 7;
  while (digits % 10 == 0) {
    digits /= 10;
    --count;
  }
  char text[8];
  digitsBefore(text + count, uint64_t{digits});
  std::string_view d(text, static_cast<size_t>(count));
  int point = s.point;
  bool fixed = point >= 1 ? point <= 7 : count - point <= 7;
  if (fixed) {
    if (point >= 1) {
      out += d.substr(0, static_cast<size_t>(std::min(point, count)));
      if (point > count) out.append(static_cast<size_t>(point - count), '0');
      if (count > point) {
        out += '.';
        out += d.substr(static_cast<size_t>(point));
      }
    } else {
      out += '.';
      out.append(static_cast<size_t>(-point), '0');
      out += d;
    }
    return;
  }
  out += d[0];
  if (count > 1) {
    out += '.';
    out += d.substr(1);
  }
  int exponent = point - 1;
  int size = std::abs(exponent);
  char tail[4] = {'E', exponent < 0 ? '-' : '+', static_cast<char>('0' + size / 10),
                  static_cast<char>('0' + size % 10)};
  out.append(tail, sizeof tail);
}

// ---- Picture masks -----------------------------------------------------

using Field = MaskField;

// A text field given a number: its first "." is the point, any "," asks for commas.
Field textFieldOf(std::string_view field) {
  Field f{static_cast<int>(field.size()), 0, false, false};
  bool point = false;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == ',') f.commas = true;
    if (field[i] == '.' && !point) {
      point = true;
      f.width = static_cast<int>(i);
      f.decimals = static_cast<int>(field.size() - i - 1);
    }
  }
  return f;
}

struct Mask {
  std::string_view before;
  std::string_view field;
  std::string_view after;
  Field number;
};

// The field starts at the first "#", "\\" or "$$".
size_t fieldStart(std::string_view mask) {
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (c == '#' || c == '\\' || (c == '$' && i + 1 < mask.size() && mask[i + 1] == '$')) return i;
  }
  return std::string_view::npos;
}

Mask splitMask(std::string_view mask) {
  size_t start = fieldStart(mask);
  if (start == std::string_view::npos) return Mask{mask, {}, {}, {}};
  size_t end = start;
  Field number;
  if (mask[start] == '\\') {
    size_t close = mask.find('\\', start + 1);
    end = close == std::string_view::npos ? mask.size() : close + 1;
    number = textFieldOf(mask.substr(start, end - start));
  } else {
    // Read as it is walked: a number field's only "." is its point.
    number.dollar = mask[start] == '$';
    if (number.dollar) end += 2;
    for (; end < mask.size() && (mask[end] == '#' || mask[end] == ','); ++end) {
      if (mask[end] == ',') number.commas = true;
    }
    number.width = static_cast<int>(end - start);
    if (end + 1 < mask.size() && mask[end] == '.' && mask[end + 1] == '#') {
      size_t point = end++;
      while (end < mask.size() && mask[end] == '#') ++end;
      number.decimals = static_cast<int>(end - point - 1);
    }
  }
  return Mask{mask.substr(0, start), mask.substr(start, end - start), mask.substr(end), number};
}

// Up to this many places the rounded fraction is one 64-bit integer.
constexpr int kNarrowDecimals = 19;
// Up to this many places, and from 1 to kNarrowBinaryPlaces binary places,
// it is rounded in 64 bits.
constexpr int kNarrowPlaces = 9;
constexpr int kNarrowBinaryPlaces = 63;

struct Rounded {
  Wide whole;
  uint64_t fraction;  // the places, for up to kNarrowDecimals of them
};

// The money and rates the reports print: a whole part below 2^64 (e up to
// 39) and at most 9 places. Below 2^-40 a value is under half of a ninth
// place; otherwise rest * 10^decimals + half a place stays below 2^54 +
// 2^62, so 64 bits round it exactly.
struct NarrowRounded {
  uint64_t whole;
  uint64_t fraction;
};

[[gnu::always_inline]] inline NarrowRounded roundNarrow(Binary b, int decimals) {
  if (b.e >= 0) return {uint64_t{b.m} << b.e, 0};
  const int places = -b.e;
  if (places >= 64) return {0, 0};
  const uint64_t whole = uint64_t{b.m} >> places;
  const uint64_t rest = uint64_t{b.m} & ((uint64_t{1} << places) - 1);
  const uint64_t unit = powerOfTen(decimals);
  const uint64_t fraction = (rest * unit + (uint64_t{1} << (places - 1))) >> places;
  if (fraction == unit) return {whole + 1, 0};
  return {whole, fraction};
}

[[gnu::always_inline]] inline Rounded roundToPlaces(Binary b, int decimals) {
  if (decimals <= kNarrowPlaces && b.e <= 39) {
    const NarrowRounded r = roundNarrow(b, decimals);
    return {r.whole, r.fraction};
  }
  if (b.e >= 0) return {Wide{b.m} << b.e, 0};
  Split s = splitAtPoint(b);
  // rest * 10^decimals < 2^24 * 10^19 < 2^88: less than half a place from 2^100 on.
  if (s.places >= 100) return {s.whole, 0};
  Wide scaled = Wide{s.rest} * powerOfTen(decimals) + (Wide{1} << (s.places - 1));
  uint64_t fraction = static_cast<uint64_t>(scaled >> s.places);
  if (fraction == powerOfTen(decimals)) return {Wide{s.whole} + 1, 0};
  return {s.whole, fraction};
}

// For a field of more places: every place written out into `fraction`
// (already sized), the whole part returned.
Wide roundToWidePlaces(Binary b, std::string& fraction) {
  if (b.e >= 0) return Wide{b.m} << b.e;
  Split s = splitAtPoint(b);
  FractionDigits digits(s.rest, s.places);
  for (char& c : fraction) c = static_cast<char>('0' + digits.next());
  if (!digits.atLeastHalf()) return s.whole;
  size_t i = fraction.size();
  while (i > 0 && fraction[i - 1] == '9') fraction[--i] = '0';
  if (i == 0) return Wide{s.whole} + 1;
  ++fraction[i - 1];
  return s.whole;
}

// The digits of `whole`, with a comma between thousands when asked, ending
// just before `end`; returns the first.
[[gnu::always_inline]] inline char* wholeBefore(char* end, uint64_t whole, bool commas) {
  if (!commas) return digitsBefore(end, whole);
  for (; whole >= 1000; whole /= 1000) {
    end -= 4;
    std::copy_n(&kThousands[4 * (whole % 1000)], 4, end);
  }
  return digitsBefore(end, whole);
}

char* wholeBefore(char* end, Wide whole, bool commas) {
  if (whole >> 64 == 0) return wholeBefore(end, static_cast<uint64_t>(whole), commas);
  char digits[40];
  char* digit = digits + sizeof digits;
  char* first = digitsBefore(digit, whole);
  for (int i = 0; digit != first; ++i) {
    if (commas && i > 0 && i % 3 == 0) *--end = ',';
    *--end = *--digit;
  }
  return end;
}

// The largest piece a field writes before its places: 39 digits, 12 commas,
// "$", sign and point.
constexpr size_t kNumberText = 56;

// Sixteen bytes, moved in one piece: blanks, or a mask's text in front of
// its field.
constexpr size_t kBlock = 16;
constexpr std::string_view kBlanks = "                ";
static_assert(kBlanks.size() == kBlock);

// The mask's text in front of a field; `block`, when not null, holds the
// same text at the end of kBlock bytes.
struct Before {
  std::string_view text;
  const char* block = nullptr;
};

// The field put together from the right in `piece` (ending at `end`, with
// the places already written before it when they fit) behind `before`, and
// appended in one piece; `rest` is what follows it, the places that did not
// fit. Left of what it writes, `piece` is scratch.
template <class Whole>
[[gnu::always_inline]] inline void appendPiece(std::string& out, const Field& field, bool minus, Whole whole,
                                               char* piece, char* end, char* pointAt, std::string_view rest,
                                               Before before) {
  char* p = pointAt;
  if (field.decimals > 0) *--p = '.';
  char* numberEnd = p;
  p = wholeBefore(p, whole, field.commas);
  if (field.dollar) *--p = '$';
  if (minus) *--p = '-';
  const size_t width = static_cast<size_t>(numberEnd - p);
  // A field of no width is the bare number: nothing to fill, nothing overflows.
  const size_t room = field.width < 0 ? width : static_cast<size_t>(field.width);
  const size_t lead = room > width ? room - width : 0;
  const size_t free = static_cast<size_t>(p - piece);
  if (width > room) {
    *--p = '%';
  } else if (lead == 0) {
    // The bare figures of the exports, and a field filled to its width.
  } else if (lead <= kBlock && free >= kBlock) {
    std::copy_n(kBlanks.data(), kBlock, p - kBlock);
    p -= lead;
  } else if (lead <= free) {
    p -= lead;
    std::fill_n(p, lead, ' ');
  } else {
    out += before.text;
    before = {};
    out.append(lead, ' ');
  }
  const size_t size = before.text.size();
  if (before.block != nullptr && static_cast<size_t>(p - piece) >= kBlock) {
    std::copy_n(before.block, kBlock, p - kBlock);
    p -= size;
  } else if (size <= static_cast<size_t>(p - piece)) {
    p -= size;
    std::copy(before.text.begin(), before.text.end(), p);
  } else {
    out += before.text;
  }
  out.append(p, static_cast<size_t>(end - p));
  if (!rest.empty()) out.append(rest);
}

// A field whose places are `fraction`, `places` of them (at most 19).
template <class Whole>
[[gnu::always_inline]] inline void appendNumber(std::string& out, const Field& field, bool minus, Whole whole,
                                                uint64_t fraction, int places, Before before = {}) {
  char piece[kNumberText + 20 + 64];
  char* end = piece + sizeof piece;
  char* pointAt = end;
  if (places == 2) {
    // Cents: one pair of digits.
    pointAt -= 2;
    std::copy_n(&kDigitPairs[2 * fraction], 2, pointAt);
  } else if (field.decimals > 0) {
    pointAt = placesBefore(end, fraction, places);
  }
  appendPiece(out, field, minus, whole, piece, end, pointAt, {}, before);
}

// A field whose places are written out in `fraction`.
void appendNumber(std::string& out, const Field& field, bool minus, Wide whole, std::string_view fraction,
                  Before before = {}) {
  char piece[kNumberText + 64];
  char* end = piece + sizeof piece;
  appendPiece(out, field, minus, whole, piece, end, end, field.decimals > 0 ? fraction : std::string_view{},
              before);
}

[[gnu::always_inline]] inline void appendField(std::string& out, const Field& field, float value,
                                               Before before = {}) {
  // All exponent bits set: infinite or not a number.
  if ((std::bit_cast<uint32_t>(value) & 0x7f800000) == 0x7f800000) {
    out += before.text;
    out += std::isnan(value) ? "%NaN" : "%Inf";
    return;
  }
  Binary b = binaryOf(value);
  bool negative = std::signbit(value);
  if (field.decimals <= kNarrowDecimals) {
    Rounded r = roundToPlaces(b, field.decimals);
    const bool minus = negative && (r.whole != 0 || r.fraction != 0);
    // Every money value and rate: a whole part of 64 bits.
    if (r.whole >> 64 == 0) {
      appendNumber(out, field, minus, static_cast<uint64_t>(r.whole), r.fraction, field.decimals, before);
    } else {
      appendNumber(out, field, minus, r.whole, r.fraction, field.decimals, before);
    }
    return;
  }
  std::string fraction(static_cast<size_t>(field.decimals), '0');
  Wide whole = roundToWidePlaces(b, fraction);
  bool zero = whole == 0 && fraction.find_first_not_of('0') == std::string::npos;
  appendNumber(out, field, negative && !zero, whole, fraction, before);
}

// ---- A mask's picture --------------------------------------------------
//
// The values of a report's columns: the field's figures written into a copy
// of the mask's picture, appended in one piece. Anything else, and a value too
// wide for its field, takes the general path above, which writes the same.

// What a value puts into a field: its rounded whole part and places.
struct Parts {
  uint64_t whole;
  uint64_t fraction;
  bool minus;
};

// A value below 2^23 through a field of at most kScaledPlaces places: one
// exact multiplication in a double, as the exports round. Otherwise zero,
// or a finite value of 1 to kNarrowBinaryPlaces binary places (below 2^23,
// from 2^-40 up): rounded in 64 bits, at most kNarrowPlaces places.
[[gnu::always_inline]] inline std::optional<Parts> partsOf(float value, int decimals) {
  uint64_t scaled = 0;
  if (decimals >= 0 && figure_digits::scaledMagnitude(value, decimals, scaled)) {
    // Money by a constant, a multiplication rather than a division.
    const uint64_t unit = powerOfTen(decimals);
    const uint64_t whole = decimals == 2 ? scaled / 100 : scaled / unit;
    return Parts{whole, scaled - whole * unit, figure_digits::minusOf(value, scaled)};
  }
  const uint32_t magnitude = std::bit_cast<uint32_t>(value) & 0x7fffffff;
  const uint32_t biased = magnitude >> 23;
  if (magnitude != 0 && (biased >= 150 || biased < 150 - kNarrowBinaryPlaces)) return std::nullopt;
  const Rounded r = roundToPlaces(binaryOf(value), decimals);
  const auto whole = static_cast<uint64_t>(r.whole);
  return Parts{whole, r.fraction, std::signbit(value) && (whole != 0 || r.fraction != 0)};
}

// Draws into a blank `picture` a mask's field and the text in front of it,
// when the field takes at most kNarrowPlaces places and both fit in it.
void drawPicture(MaskPicture& picture, std::string_view before, const Field& field) {
  const size_t width = static_cast<size_t>(std::max(field.width, 0));
  const size_t places = static_cast<size_t>(std::max(field.decimals, 0));
  const size_t size = before.size() + width + (places > 0 ? 1 + places : 0);
  if (width == 0 || places > kNarrowPlaces || size > picture.text.size()) return;
  char* point = std::fill_n(std::copy(before.begin(), before.end(), picture.text.begin()), width, ' ');
  if (places > 0) std::fill_n(point, 1 + places, '.');
  picture.size = static_cast<uint8_t>(size);
  picture.pointAt = static_cast<uint8_t>(point - picture.text.data());
  // The most digits whose whole part, its commas, "$" and sign fill the
  // width: n digits take n + (n - 1) / 3 places with commas, so r places
  // hold r - r / 4 of them.
  for (int minus : {0, 1}) {
    const int room = field.width - field.dollar - minus;
    const int digits = std::min(field.commas ? room - room / 4 : room, 19);
    picture.fitsBelow[minus] = digits > 0 ? powerOfTen(digits) : 0;
  }
}

// Appends the picture with `parts` written into its field; false, with
// nothing appended, when they do not fit the field.
[[gnu::always_inline]] inline bool appendPictured(std::string& out, const MaskPicture& picture, const Field& field,
                                                  Parts parts) {
  if (parts.whole >= picture.fitsBelow[parts.minus]) return false;
  // The whole picture goes in, a move of fixed size, and the string is cut
  // back to it: no copy of a length known only here.
  const size_t at = out.size();
  out.append(picture.text.data(), picture.text.size());
  char* const point = out.data() + at + picture.pointAt;
  if (field.decimals == 2) {
    std::copy_n(&kDigitPairs[2 * parts.fraction], 2, point + 1);
  } else if (field.decimals > 0) {
    placesBefore(point + 1 + field.decimals, parts.fraction, field.decimals);
  }
  char* p = wholeBefore(point, parts.whole, field.commas);
  if (field.dollar) *--p = '$';
  if (parts.minus) *--p = '-';
  out.resize(at + picture.size);
  return true;
}

// The general path, kept out of the picture's.
[[gnu::noinline]] void appendAnyField(std::string& out, const Field& field, float value, Before before) {
  appendField(out, field, value, before);
}

// ---- Exact decimals ----------------------------------------------------

Wide magnitudeOf(Decimal value) {
  return value.mantissa < 0 ? static_cast<Wide>(-value.mantissa) : static_cast<Wide>(value.mantissa);
}

int digitCount(Wide n) {
  int count = 1;
  while (count < 39 && n >= kPowersOfTen[count]) ++count;
  return count;
}

Significant significantOf(Decimal value) {
  Wide m = magnitudeOf(value);
  if (m == 0) return {0, 0};
  int count = digitCount(m);
  int point = count - value.scale;
  if (count <= 7) return {static_cast<uint32_t>(m * kPowersOfTen[7 - count]), point};
  Wide unit = kPowersOfTen[count - 7];
  Wide rest = m % unit;
  return roundedUp(static_cast<uint64_t>(m / unit), rest >= unit - rest, point);
}

// Any exact value through any field: rounded on its decimal in 128 bits.
[[gnu::noinline]] void appendRoundedField(std::string& out, const Field& field, Decimal value, Before before) {
  const Wide m = magnitudeOf(value);
  const int places = std::clamp(field.decimals, 0, 38);
  Wide whole = 0;
  Wide fraction = 0;  // `places` digits; an exact value has no more than 18
  if (value.scale <= places) {
    Wide unit = kPowersOfTen[value.scale];
    whole = m / unit;
    fraction = (m % unit) * kPowersOfTen[places - value.scale];
  } else {
    Wide unit = kPowersOfTen[value.scale - places];
    Wide rest = m % unit;
    Wide rounded = m / unit + (rest >= unit - rest ? 1 : 0);
    whole = rounded / kPowersOfTen[places];
    fraction = rounded % kPowersOfTen[places];
  }
  char digits[40];
  std::fill_n(digits, sizeof digits, '0');
  const int shown = std::min(places, 38);
  if (shown > 0) digitsBefore(digits + shown, fraction);
  // digitsBefore writes no leading zeros; the places before them stay "0".
  std::string_view text(digits, static_cast<size_t>(shown));
  appendNumber(out, field, value.mantissa < 0 && (whole != 0 || fraction != 0), whole, text, before);
}

// An exact value of as many places as the field, as cents through a field
// of two, the figure of every schedule row: 64-bit digits, nothing to round.
[[gnu::always_inline]] inline std::optional<Parts> partsOf(Decimal value, int places) {
  if (value.scale != places || places < 0 || places > 18) return std::nullopt;
  const Wide m = magnitudeOf(value);
  if (m >> 63 != 0) return std::nullopt;
  const uint64_t unit = powerOfTen(places);
  const uint64_t narrow = static_cast<uint64_t>(m);
  // Cents divided by a constant, a multiplication rather than a division.
  const uint64_t whole = places == 2 ? narrow / 100 : narrow / unit;
  return Parts{whole, narrow - whole * unit, value.mantissa < 0 && narrow != 0};
}

void appendField(std::string& out, const Field& field, Decimal value, Before before = {}) {
  const std::optional<Parts> parts = partsOf(value, field.decimals);
  if (!parts) return appendRoundedField(out, field, value, before);
  appendNumber(out, field, parts->minus, parts->whole, parts->fraction, field.decimals, before);
}

void appendAnyField(std::string& out, const Field& field, Decimal value, Before before) {
  appendField(out, field, value, before);
}

}  // namespace

void appendFreeFormat(std::string& out, Decimal value) {
  Significant s = significantOf(value);
  out += value.mantissa < 0 && s.digits != 0 ? '-' : ' ';
  appendFreeDigits(out, s);
  out += ' ';
}

std::string freeFormat(Decimal value) {
  std::string text;
  appendFreeFormat(text, value);
  return text;
}

template <class Value>
[[gnu::always_inline]] inline void PictureMask::appendValue(std::string& out, Value value) const {
  if (picture_.size != 0) {
    const std::optional<Parts> parts = partsOf(value, field_.decimals);
    if (parts && appendPictured(out, picture_, field_, *parts)) return;
  }
  appendAnyField(out, field_, value, Before{before_, beforeInBlock_ ? beforeBlock_.data() : nullptr});
}

void PictureMask::append(std::string& out, std::initializer_list<Decimal> values) const {
  for (Decimal value : values) appendValue(out, value);
  if (!after_.empty()) out += after_;
}

void PictureMask::append(std::string& out, std::initializer_list<Cents> values) const {
  for (Cents value : values) appendValue(out, asDecimal(value));
  if (!after_.empty()) out += after_;
}

std::string moneyText(Cents value, bool dollar) {
  std::string text;
  appendField(text, Field{.width = -1, .decimals = 2, .dollar = dollar, .commas = true}, asDecimal(value));
  return text;
}

std::string groupedWhole(long long value) {
  std::string text;
  appendField(text, Field{.width = -1, .decimals = 0, .commas = true}, Decimal{value, 0});
  return text;
}

std::string percentText(Decimal rate, int leastPlaces) {
  const Decimal percent = normalized(percentOf(rate));
  std::string text;
  appendPlainDecimal(text, percent, std::max(percent.scale, leastPlaces));
  return text + "%";
}

void appendPlainDecimal(std::string& out, Decimal value, int places) {
  appendField(out, Field{.width = -1, .decimals = places}, value);
}

void appendFreeFormat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += " NaN ";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Inf " : " Inf ";
    return;
  }
  Significant s = significantOf(binaryOf(value));
  out += value < 0 && s.digits != 0 ? '-' : ' ';
  appendFreeDigits(out, s);
  out += ' ';
}

std::string freeFormat(float value) {
  std::string text;
  appendFreeFormat(text, value);
  return text;
}

std::string freeFormat(int16_t value) {
  std::string digits = std::to_string(std::abs(static_cast<int>(value)));
  return (value < 0 ? "-" : " ") + digits + " ";
}

PictureMask::PictureMask(std::string_view mask) {
  Mask parts = splitMask(mask);
  before_ = parts.before;
  beforeInBlock_ = before_.size() <= beforeBlock_.size();
  if (beforeInBlock_) std::copy(before_.begin(), before_.end(), beforeBlock_.end() - before_.size());
  after_ = parts.after;
  field_ = parts.number;
  textWidth_ = parts.field.size();
  holdsTab_ = mask.find('\t') != std::string_view::npos;
  drawPicture(picture_, before_, field_);
}

void PictureMask::append(std::string& out, std::initializer_list<float> values) const {
  for (float value : values) appendValue(out, value);
  if (!after_.empty()) out += after_;
}

void PictureMask::append(std::string& out, float value) const {
  appendValue(out, value);
  if (!after_.empty()) out += after_;
}

void PictureMask::appendText(std::string& out, std::string_view text) const {
  out += before_;
  text = text.substr(0, textWidth_);
  out += text;
  out.append(textWidth_ - text.size(), ' ');
  out += after_;
}

void appendPlainDecimal(std::string& out, float value, int places) {
  if (places >= 0 && places <= kPlainDecimalPlaces) {
    char text[kPlainDecimalRoom];
    out.append(text, static_cast<size_t>(writePlainDecimal(text, value, places) - text));
    return;
  }
  if (!std::isfinite(value)) {
    out += std::isnan(value) ? "NaN" : "Inf";
    return;
  }
  appendField(out, Field{.width = -1, .decimals = places}, value);
}

void appendMasked(std::string& out, std::string_view mask, std::initializer_list<float> values) {
  PictureMask(mask).append(out, values);
}

std::string formatMasked(std::string_view mask, std::initializer_list<float> values) {
  std::string text;
  // Room for the picture a value is written into.
  text.reserve(mask.size() * values.size() + sizeof(MaskPicture::text));
  appendMasked(text, mask, values);
  return text;
}

std::string formatMasked(std::string_view mask, Decimal value) {
  std::string text;
  PictureMask(mask).append(text, {value});
  return text;
}

std::string formatMaskedText(std::string_view mask, std::string_view text) {
  std::string out;
  PictureMask(mask).appendText(out, text);
  return out;
}

namespace {

// The decimal digits of n, at `at`, left to right; returns their end.
char* writeDigits(char* at, uint64_t n) {
  char* end = at + figure_digits::digitCountOf(n);
  digitsBefore(end, n);
  return end;
}

// A sign and `scaled`, the value times 10^places, with its point put in.
char* writeScaled(char* at, bool minus, uint64_t scaled, int places) {
  if (places == 2) return figure_digits::writeScaled<2>(at, minus, scaled);
  if (places == 0) return figure_digits::writeScaled<0>(at, minus, scaled);
  const uint64_t unit = powerOfTen(places);
  if (minus) *at++ = '-';
  at = writeDigits(at, scaled / unit);
  *at++ = '.';
  placesBefore(at + places, scaled % unit, places);
  return at + places;
}

// What the general field path writes, copied to `at`: the values the
// narrow parts do not take. Kept out of the figures' own path.
[[gnu::noinline]] char* writeThroughField(char* at, float value, int places) {
  if (!std::isfinite(value)) return std::copy_n(std::isnan(value) ? "NaN" : "Inf", 3, at);
  std::string text;
  appendField(text, Field{.width = -1, .decimals = places}, value);
  return std::copy(text.begin(), text.end(), at);
}

[[gnu::noinline]] char* writeThroughField(char* at, Cents value, int places) {
  std::string text;
  appendField(text, Field{.width = -1, .decimals = places}, asDecimal(value));
  return std::copy(text.begin(), text.end(), at);
}

}  // namespace

char* writePlainDecimal(char* at, float value, int places) {
  uint64_t scaled = 0;
  if (!figure_digits::scaledMagnitude(value, places, scaled)) return writeThroughField(at, value, places);
  return writeScaled(at, figure_digits::minusOf(value, scaled), scaled, places);
}

char* writePlainDecimal(char* at, Cents value, int places) {
  if (places != 2 || value.value == std::numeric_limits<int64_t>::min()) return writeThroughField(at, value, places);
  return writeFigure(at, value);
}

}  // namespace qx
