#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// A decimal number held exactly: mantissa / 10^scale. Rates and the other
// typed decimals of exact arithmetic are held this way, so .065 is 65 / 10^3
// and not the binary value nearest to it.
struct Decimal {
  using Mantissa = __int128;

  // More places than a rate is ever typed with; a typed value with more is
  // rounded to this many, which keeps every product of the engine within
  // 128 bits.
  static constexpr int kMaxScale = 18;

  Mantissa mantissa = 0;
  int scale = 0;  // 0 to kMaxScale

  static Decimal whole(int64_t value) { return {value, 0}; }
  bool isZero() const { return mantissa == 0; }
  bool isNegative() const { return mantissa < 0; }
};

// One number as a reply or an option gives it: blanks around it, an
// optional sign, digits with an optional point and an optional exponent.
// An empty text is 0. Places beyond kMaxScale are rounded, halves away from zero;
// nothing for anything that is not one number, or for a value of 10^20 or
// more in size (no answer of the suite comes near it).
std::optional<Decimal> parseDecimal(std::string_view text);

// The same value with as few places as it needs: 1.500 becomes 1.5.
Decimal normalized(Decimal value);

// Exact sums, differences and products. A product whose places would pass
// kMaxScale is rounded to kMaxScale places, halves up.
Decimal operator+(Decimal a, Decimal b);
Decimal operator-(Decimal a, Decimal b);
Decimal operator*(Decimal a, Decimal b);
// The value times 100, exactly: a rate as a percentage.
Decimal percentOf(Decimal rate);

std::strong_ordering operator<=>(Decimal a, Decimal b);
bool operator==(Decimal a, Decimal b);

// The nearest 128-bit integer to numerator / denominator, halves up (towards
// plus infinity), as money is rounded; the denominator is above 0.
__int128 roundedQuotient(__int128 numerator, __int128 denominator);

// 10^n for n from 0 to 38.
__int128 powerOfTen128(int n);

}  // namespace qx
