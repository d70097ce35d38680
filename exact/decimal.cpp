/*
 * Reads typed text into scaled 128-bit integers and calculates with them, so no binary fraction
 * enters. Parsing collects bare digits and a count of places, and one helper limits the places,
 * bounds the size and builds the mantissa. Sums and comparisons bring both operands to one scale
 * first, while products add the scales and shed places afterwards. Parsed text rounds half away
 * from zero, calculated values half up.
 */
#include "exact/decimal.h"

#include <array>
#include <cctype>
#include <string>

namespace qx {
namespace {

using Wide = Decimal::Mantissa;

constexpr std::array<Wide, 39> kPowers = [] {
  std::array<Wide, 39> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// Whole digits a parsed value may have: 10^20 is far beyond any answer.
constexpr int kMaxWholeDigits = 20;

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The magnitude `digits` x 10^-places with at most kMaxScale places, the
// dropped places rounded half away from zero.
std::optional<Decimal> fromDigits(std::string digits, long places) {
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};
  digits.erase(0, first);
  if (places < 0) {
    // Tested before the zeros are appended, so a huge exponent can't build a huge string. 1e5
    // arrives as "1" with -5 places and becomes "100000" with none.
    if (static_cast<long>(digits.size()) - places > kMaxWholeDigits) return std::nullopt;
    digits.append(static_cast<size_t>(-places), '0');
    places = 0;
  }
  bool up = false;
  if (places > Decimal::kMaxScale) {
    long drop = places - Decimal::kMaxScale;
    places = Decimal::kMaxScale;
    // More places to drop than digits means less than a tenth of the last kept place, hence 0.
    // With equal counts the first digit still decides: 5e-19 drops its one digit and rounds up to
    // 10^-18.
    if (drop > static_cast<long>(digits.size())) return Decimal{};
    size_t keep = digits.size() - static_cast<size_t>(drop);
    up = digits[keep] >= '5';
    digits.resize(keep);
  }
  // At most 20 whole digits and 18 places make 38 digits, so the mantissa fits in 128 bits, even
  // when rounding carries it to 10^38.
  if (static_cast<long>(digits.size()) - places > kMaxWholeDigits) return std::nullopt;
  Wide mantissa = 0;
  for (char c : digits) mantissa = mantissa * 10 + (c - '0');
  return normalized(Decimal{mantissa + (up ? 1 : 0), static_cast<int>(places)});
}

// Both at the larger of their scales.
void align(Decimal& a, Decimal& b) {
  if (a.scale < b.scale) {
    a.mantissa *= kPowers[b.scale - a.scale];
    a.scale = b.scale;
  } else if (b.scale < a.scale) {
    b.mantissa *= kPowers[a.scale - b.scale];
    b.scale = a.scale;
  }
}

// One place less, rounded half up.
Decimal dropPlace(Decimal value) {
  return Decimal{roundedQuotient(value.mantissa, 10), value.scale - 1};
}

}  // namespace

__int128 powerOfTen128(int n) { return kPowers[static_cast<size_t>(n)]; }

__int128 roundedQuotient(__int128 numerator, __int128 denominator) {
  Wide quotient = numerator / denominator;
  Wide remainder = numerator % denominator;
  // Division truncates towards zero, so a negative remainder needs a step down. For -5 / 2, -2
  // remainder -1 becomes -3 remainder 1, and the half then rounds up to -2.
  if (remainder < 0) {  // towards minus infinity first
    quotient -= 1;
    remainder += denominator;
  }
  // Subtracting avoids doubling the remainder, which could overflow for a large denominator.
  return remainder >= denominator - remainder ? quotient + 1 : quotient;
}

std::optional<Decimal> parseDecimal(std::string_view text) {
  text = trimBlanks(text);
  if (text.empty()) return Decimal{};
  size_t at = 0;
  bool negative = false;
  // The sign is set aside until the magnitude is rounded, which is what sends halves away from
  // zero on both sides.
  if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
  std::string digits;
  long places = 0;
  for (; at < text.size() && isDigit(text[at]); ++at) digits += text[at];
  if (at < text.size() && text[at] == '.') {
    for (++at; at < text.size() && isDigit(text[at]); ++at, ++places) digits += text[at];
  }
  if (digits.empty()) return std::nullopt;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    bool exponentNegative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) exponentNegative = text[at++] == '-';
    size_t start = at;
    long exponent = 0;
    // Beyond a few thousand the value is 0 or too large whatever follows.
    for (; at < text.size() && isDigit(text[at]); ++at) {
      // Further digits are still consumed but no longer added, so the exponent stays below a
      // million and can't overflow.
      if (exponent < 100000) exponent = exponent * 10 + (text[at] - '0');
    }
    if (at == start) return std::nullopt;
    places -= exponentNegative ? -exponent : exponent;
  }
  if (at != text.size()) return std::nullopt;
  std::optional<Decimal> value = fromDigits(std::move(digits), places);
  if (value && negative) value->mantissa = -value->mantissa;
  return value;
}

Decimal normalized(Decimal value) {
  if (value.mantissa == 0) return Decimal{};
  while (value.scale > 0 && value.mantissa % 10 == 0) {
    value.mantissa /= 10;
    --value.scale;
  }
  return value;
}

Decimal operator+(Decimal a, Decimal b) {
  align(a, b);
  return normalized(Decimal{a.mantissa + b.mantissa, a.scale});
}

Decimal operator-(Decimal a, Decimal b) {
  align(a, b);
  return normalized(Decimal{a.mantissa - b.mantissa, a.scale});
}

Decimal operator*(Decimal a, Decimal b) {
  a = normalized(a);
  b = normalized(b);
  Wide product = 0;
  // Only values far beyond any term overflow; they lose their last places.
  while (__builtin_mul_overflow(a.mantissa, b.mantissa, &product)) {
    Decimal& wider = a.scale >= b.scale ? a : b;
    if (wider.scale == 0) return Decimal{};
    wider = dropPlace(wider);
  }
  Decimal result{product, a.scale + b.scale};
  while (result.scale > Decimal::kMaxScale) result = dropPlace(result);
  return normalized(result);
}

Decimal percentOf(Decimal rate) {
  rate = normalized(rate);
  // With two or more places, moving the point is enough: 425 / 10^4 becomes 425 / 10^2. With
  // fewer, the mantissa grows instead: 5 / 10 becomes 50.
  if (rate.scale >= 2) return Decimal{rate.mantissa, rate.scale - 2};
  return Decimal{rate.mantissa * kPowers[2 - rate.scale], 0};
}

std::strong_ordering operator<=>(Decimal a, Decimal b) {
  align(a, b);
  return a.mantissa <=> b.mantissa;
}

// Compares values, not fields, so 150 / 10^2 equals 15 / 10.
bool operator==(Decimal a, Decimal b) { return (a <=> b) == std::strong_ordering::equal; }

}  // namespace qx
