#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

#include "status/result.h"

namespace qx {

// A decimal number held exactly: mantissa / 10^scale. An answer is kept
// this way as it was typed, so .065 is 65 / 10^3 and not the binary value
// nearest to it; each arithmetic derives its figures from it (the nearest
// float, or the value to kMaxScale places).
//
// Two ranges matter:
// - an answer as typed: up to kMaxDigits significant digits, from
//   10^-kMaxParsedScale up to 10^kMaxDigits in size (the scale is negative
//   for a value with zeros beyond its mantissa, such as 3E+38);
// - exact arithmetic: at most kMaxScale places and under 10^19 in size,
//   where sums, differences and products fit in 128 bits.
// Plain values: copy them freely; every function here is pure and
// thread-safe.
struct Decimal {
  using Mantissa = __int128;

  // The places exact arithmetic computes with: more than a rate is ever
  // typed with, and few enough that every product of the engine fits.
  static constexpr int kMaxScale = 18;
  // The significant digits a mantissa holds.
  static constexpr int kMaxDigits = 38;
  // Past this many places a typed value is kept to them: well below the
  // smallest float, so that no arithmetic can tell it from the reply.
  static constexpr int kMaxParsedScale = 80;

  Mantissa mantissa = 0;
  int scale = 0;

  static Decimal whole(int64_t value) { return {value, 0}; }
  bool isZero() const { return mantissa == 0; }
  bool isNegative() const { return mantissa < 0; }
};

// One number as a reply or an option gives it: blanks around it, an
// optional sign, digits with an optional point and an optional exponent.
// An empty text is 0. The value is kept exactly; a reply of more than
// kMaxDigits significant digits, or of more than kMaxParsedScale places,
// keeps that many, the last made odd when a dropped digit was not 0 (so
// every later rounding of it, to fewer places or to a float, is that of
// the reply itself). Nothing for anything that is not one number, or for
// a value of 10^kMaxDigits or more in size.
std::optional<Decimal> parseDecimal(std::string_view text);

// The same value with as few places as it needs: 1.500 becomes 1.5.
Decimal normalized(Decimal value);

// The value to `places` places (0 to kMaxScale), halves up (towards plus
// infinity), the one rounding rule of exact arithmetic. A failure when the
// value does not fit 128 bits at that many places (10^20 and more at 18).
Result<Decimal> roundedHalfUp(Decimal value, int places);

// The float nearest to the value, ties to even: what the office machine
// read from the same reply. Infinity beyond the float range.
float nearestSingle(Decimal value);

// The shortest decimal that reads back as `value` (0.12f gives 0.12), for
// a figure the office machine computed with, shown as a decimal. A finite
// value only.
Decimal shortestDecimal(float value);

// Exact sums and differences, for values of exact arithmetic's range.
Decimal operator+(Decimal a, Decimal b);
Decimal operator-(Decimal a, Decimal b);
// The exact product; one of more than kMaxScale places is taken to
// kMaxScale, halves up. A failure when it does not fit 128 bits even then.
Result<Decimal> product(Decimal a, Decimal b);
// The value times 100, exactly: a rate as a percentage.
Decimal percentOf(Decimal rate);

// Ordered by value, for any two decimals, whatever their scales.
std::strong_ordering operator<=>(Decimal a, Decimal b);
bool operator==(Decimal a, Decimal b);

// The nearest 128-bit integer to numerator / denominator, halves up
// (towards plus infinity), as money is rounded; the denominator is above 0.
__int128 roundedQuotient(__int128 numerator, __int128 denominator);

// 10^n for n from 0 to 38.
__int128 powerOfTen128(int n);

}  // namespace qx
