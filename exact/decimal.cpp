#include "exact/decimal.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdlib>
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

// Whole digits a typed value may have: 10^39 is beyond the float range, so
// no reply the office machine took is larger.
constexpr long kMaxWholeDigits = Decimal::kMaxDigits + 1;

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Drops the last `count` digits of `digits` (which ends in a digit that is
// not 0, so dropping any loses something) and makes the last kept one odd:
// rounding to odd, so that a later rounding to fewer places, or to a
// float, comes out as it would from all the digits.
void keepToOdd(std::string& digits, size_t count) {
  if (count >= digits.size()) {
    digits = "1";
    return;
  }
  digits.resize(digits.size() - count);
  char& last = digits.back();
  if ((last - '0') % 2 == 0) ++last;  // an even digit plus 1 never carries
}

// The magnitude `digits` x 10^-places, kept as parseDecimal says.
std::optional<Decimal> fromDigits(std::string digits, long places) {
  const size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return Decimal{};
  digits.erase(0, first);
  while (digits.back() == '0') {
    digits.pop_back();
    --places;
  }
  if (static_cast<long>(digits.size()) - places > kMaxWholeDigits) return std::nullopt;
  if (digits.size() > static_cast<size_t>(Decimal::kMaxDigits)) {
    const size_t drop = digits.size() - Decimal::kMaxDigits;
    keepToOdd(digits, drop);
    places -= static_cast<long>(drop);
  }
  if (places > Decimal::kMaxParsedScale) {
    keepToOdd(digits, static_cast<size_t>(places - Decimal::kMaxParsedScale));
    places = Decimal::kMaxParsedScale;
  }
  Wide mantissa = 0;
  for (char c : digits) mantissa = mantissa * 10 + (c - '0');
  // Whole zeros go into the mantissa where they fit; 3E+38 keeps its
  // negative scale.
  while (places < 0 && mantissa < kPowers[Decimal::kMaxDigits - 1]) {
    mantissa *= 10;
    ++places;
  }
  return Decimal{mantissa, static_cast<int>(places)};
}

// The number of digits of a magnitude.
int digitCount(Wide magnitude) {
  int count = 1;
  while (count < Decimal::kMaxDigits && magnitude >= kPowers[static_cast<size_t>(count)]) ++count;
  return count;
}

// mantissa x 10^by, or nothing when it leaves 128 bits.
std::optional<Wide> scaledUp(Wide mantissa, int by) {
  if (mantissa == 0) return Wide{0};
  if (by < 0 || by > Decimal::kMaxDigits) return std::nullopt;
  Wide scaled = 0;
  if (__builtin_mul_overflow(mantissa, kPowers[static_cast<size_t>(by)], &scaled)) return std::nullopt;
  return scaled;
}

// One place less, halves up.
Decimal dropPlace(Decimal value) { return Decimal{roundedQuotient(value.mantissa, 10), value.scale - 1}; }

Status outOfRange(std::string_view what) {
  return Status::failure(std::string(what) + " is beyond the range of exact arithmetic");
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

Result<Decimal> roundedHalfUp(Decimal value, int places) {
  if (value.scale <= places) {
    const std::optional<Wide> scaled = scaledUp(value.mantissa, places - value.scale);
    if (!scaled) return outOfRange("a value at " + std::to_string(places) + " places");
    return normalized(Decimal{*scaled, places});
  }
  const int drop = value.scale - places;
  // A mantissa of at most 38 digits over 10^39 or more is under a tenth.
  if (drop > Decimal::kMaxDigits) return Decimal{};
  return normalized(Decimal{roundedQuotient(value.mantissa, kPowers[static_cast<size_t>(drop)]), places});
}

float nearestSingle(Decimal value) {
  // Below 2^24 a mantissa is a float exactly, and so is 10^s up to 10^10
  // (5^10 is under 2^24): one division of the two rounds correctly, as
  // every answer of a loan is read.
  constexpr Wide kExactInFloat = Wide{1} << 24;
  if (value.scale >= 0 && value.scale <= 10 && value.mantissa < kExactInFloat && value.mantissa > -kExactInFloat) {
    return static_cast<float>(value.mantissa) / static_cast<float>(kPowers[static_cast<size_t>(value.scale)]);
  }
  // The C library's reading rounds correctly, ties to even, as it did the reply.
  Wide magnitude = value.mantissa < 0 ? -value.mantissa : value.mantissa;
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
    magnitude /= 10;
  } while (magnitude != 0);
  if (value.mantissa < 0) text.insert(text.begin(), '-');
  text += "e" + std::to_string(-value.scale);
  return std::strtof(text.c_str(), nullptr);
}

Decimal shortestDecimal(float value) {
  char digits[64];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value);
  return parseDecimal(std::string_view(digits, static_cast<size_t>(written.ptr - digits))).value_or(Decimal{});
}

Decimal operator+(Decimal a, Decimal b) {
  if (a.scale < b.scale) a = {a.mantissa * kPowers[static_cast<size_t>(b.scale - a.scale)], b.scale};
  if (b.scale < a.scale) b = {b.mantissa * kPowers[static_cast<size_t>(a.scale - b.scale)], a.scale};
  return normalized(Decimal{a.mantissa + b.mantissa, a.scale});
}

Decimal operator-(Decimal a, Decimal b) { return a + Decimal{-b.mantissa, b.scale}; }

Result<Decimal> product(Decimal a, Decimal b) {
  a = normalized(a);
  b = normalized(b);
  Wide mantissa = 0;
  // Places the result could not keep are dropped from the operand with
  // more of them, halves up, until the product fits.
  while (__builtin_mul_overflow(a.mantissa, b.mantissa, &mantissa)) {
    Decimal& wider = a.scale >= b.scale ? a : b;
    if (wider.scale <= 0) return outOfRange("a product");
    wider = dropPlace(wider);
  }
  Decimal result{mantissa, a.scale + b.scale};
  while (result.scale > Decimal::kMaxScale) result = dropPlace(result);
  return normalized(result);
}

Decimal percentOf(Decimal rate) {
  rate = normalized(rate);
  if (rate.scale >= 2) return Decimal{rate.mantissa, rate.scale - 2};
  const std::optional<Wide> scaled = scaledUp(rate.mantissa, 2 - rate.scale);
  // Only a value beyond any rate keeps a negative scale.
  return scaled ? Decimal{*scaled, 0} : Decimal{rate.mantissa, rate.scale - 2};
}

std::strong_ordering operator<=>(Decimal a, Decimal b) {
  const int signA = a.mantissa > 0 ? 1 : (a.mantissa < 0 ? -1 : 0);
  const int signB = b.mantissa > 0 ? 1 : (b.mantissa < 0 ? -1 : 0);
  if (signA != signB || signA == 0) return signA <=> signB;
  a = normalized(a);
  b = normalized(b);
  // The place of the leading digit first; at the same place the scales
  // differ by less than 38 and the mantissas line up within 128 bits.
  const Wide magnitudeA = signA < 0 ? -a.mantissa : a.mantissa;
  const Wide magnitudeB = signB < 0 ? -b.mantissa : b.mantissa;
  const int leadA = digitCount(magnitudeA) - a.scale;
  const int leadB = digitCount(magnitudeB) - b.scale;
  std::strong_ordering magnitude = leadA <=> leadB;
  if (magnitude == std::strong_ordering::equal) {
    const Wide alignedA = a.scale < b.scale ? magnitudeA * kPowers[static_cast<size_t>(b.scale - a.scale)] : magnitudeA;
    const Wide alignedB = b.scale < a.scale ? magnitudeB * kPowers[static_cast<size_t>(a.scale - b.scale)] : magnitudeB;
    magnitude = alignedA <=> alignedB;
  }
  if (signA > 0) return magnitude;
  return 0 <=> magnitude;
}

// Compares values, not fields, so 150 / 10^2 equals 15 / 10.
bool operator==(Decimal a, Decimal b) { return (a <=> b) == std::strong_ordering::equal; }

}  // namespace qx
