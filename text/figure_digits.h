#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "exact/cents.h"
#include "text/number_text.h"

// The figures of the CSV and JSON rows written in place, inline: a row is
// many short figures, and a call per figure costs as much as its digits.
// Each writes what writePlainDecimal writes and leaves it the values out
// of its range.

namespace qx {

// "00" to "99": two digits for one division.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

namespace figure_digits {

inline constexpr std::array<uint64_t, 20> kPowersOfTen = [] {
  std::array<uint64_t, 20> powers{};
  powers[0] = 1;
  for (size_t i = 1; i < powers.size(); ++i) powers[i] = powers[i - 1] * 10;
  return powers;
}();

// The count of n's decimal digits: from its bits, put right by one look
// at the power of ten (1233 / 4096 is log10(2) closely enough).
// n | 1 has as many digits as n (no power of ten from 10 on is odd) and
// gives 0 one digit.
[[gnu::always_inline]] inline int digitCountOf(uint64_t n) {
  n |= 1;
  const int guess = (std::bit_width(n) * 1233) >> 12;
  return guess + (n >= kPowersOfTen[guess] ? 1 : 0);
}

// Exactly `count` digits of n, with leading zeros, ending just before `end`;
// returns the first. In 32 bits where n fits: a division by 100 is then
// one short multiplication.
template <class Unsigned>
[[gnu::always_inline]] inline char* placesOf(char* end, Unsigned n, int count) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (n % 100)], 2);
    n /= 100;
  }
  if (count == 1) *--end = static_cast<char>('0' + n % 10);
  return end;
}

// The `count` digits of `scaled` before `end`, the point put in before the
// last kPlaces of them.
template <int kPlaces, class Unsigned>
[[gnu::always_inline]] inline void writeScaledDigits(char* end, Unsigned scaled, int count) {
  if constexpr (kPlaces > 0) {
    constexpr auto kUnit = static_cast<Unsigned>(kPowersOfTen[kPlaces]);
    end = placesOf(end, static_cast<Unsigned>(scaled % kUnit), kPlaces);
    *--end = '.';
    scaled /= kUnit;
  }
  placesOf(end, scaled, count - kPlaces);
}

// The eight digits of n < 10^8, leading zeros included, as eight bytes
// in the order they are written (the first digit in the lowest byte):
// halves, quarters and digits split side by side in one register, each
// division by 10^4, 100 or 10 a multiplication by its reciprocal.
[[gnu::always_inline]] inline uint64_t eightDigitsOf(uint32_t n) {
  const uint64_t halves = uint64_t{n / 10000} | (uint64_t{n % 10000} << 32);
  // 10486 / 2^20 and 103 / 2^10 divide by 100 and by 10 exactly below 10^4
  // and 100, and no lane's product reaches the next lane.
  const uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007f0000007f;
  const uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const uint64_t tens = ((quarters * 103) >> 10) & 0x000f000f000f000f;
  const uint64_t digits = tens | ((quarters - tens * 10) << 8);
  return digits | 0x3030303030303030;
}

// The digits of n < 10^8 at `at`, which has room for 8 bytes: one store,
// whatever their count. Returns their end.
[[gnu::always_inline]] inline char* writeEightOrFewer(char* at, uint32_t n) {
  const int count = digitCountOf(n);
  const uint64_t text = eightDigitsOf(n) >> (8 * (8 - count));
  std::memcpy(at, &text, sizeof text);
  return at + count;
}

// A sign and `scaled`, a value times 10^kPlaces, with its point put in:
// 102861 with two places is "1028.61", 5 is "0.05". `at` has room for
// kPlainDecimalRoom bytes.
template <int kPlaces>
[[gnu::always_inline]] inline char* writeScaled(char* at, bool minus, uint64_t scaled) {
  *at = '-';
  at += minus;
  if constexpr (kPlaces == 0 || kPlaces == 2) {
    // The figures of every row: the whole part in one store, the point and
    // two places in another.
    constexpr uint64_t kUnit = kPowersOfTen[kPlaces];
    constexpr uint64_t kBelow = kUnit * 100'000'000 < (uint64_t{1} << 32) ? kUnit * 100'000'000 : uint64_t{1} << 32;
    if (scaled < kBelow) [[likely]] {
      const auto narrow = static_cast<uint32_t>(scaled);
      at = writeEightOrFewer(at, static_cast<uint32_t>(narrow / kUnit));
      if constexpr (kPlaces == 2) {
        uint16_t pair;
        std::memcpy(&pair, &kDigitPairs[2 * (narrow % 100)], sizeof pair);
        const uint32_t point = uint32_t{'.'} | (uint32_t{pair} << 8);
        std::memcpy(at, &point, sizeof point);
        at += 3;
      }
      return at;
    }
  }
  // The digits right to left, into places counted first.
  const int digits = digitCountOf(scaled);
  const int count = digits > kPlaces ? digits : kPlaces + 1;
  char* const end = at + count + (kPlaces > 0 ? 1 : 0);
  writeScaledDigits<kPlaces>(end, scaled, count);
  return end;
}

// Up to this many places a value below 2^23 is scaled exactly in a double.
inline constexpr int kScaledPlaces = 4;

// |value| times 10^places, rounded to `scaled` halves away from zero on the
// exact value, for |value| below 2^23 and places up to kScaledPlaces; false
// for any other value, NaN included. The double product is exact (24 bits
// times 10^places, 2^places times at most 10 bits), and adding the half is
// exact too from 0.25 up; below it the sum stays under 1 either way.
[[gnu::always_inline]] inline bool scaledMagnitude(float value, int places, uint64_t& scaled) {
  constexpr std::array<double, kScaledPlaces + 1> kScales = {1, 10, 100, 1000, 10000};
  const float magnitude = std::fabs(value);
  if (!(magnitude < 0x1p23f) || places > kScaledPlaces) return false;
  scaled = static_cast<uint64_t>(static_cast<int64_t>(static_cast<double>(magnitude) * kScales[places] + 0.5));
  return true;
}

// Whether the value is written with a sign: negative and not rounded to 0.
[[gnu::always_inline]] inline bool minusOf(float value, uint64_t scaled) {
  return (std::bit_cast<uint32_t>(value) >> 31) != 0 && scaled != 0;
}

template <int kPlaces>
[[gnu::always_inline]] inline char* writeFigureOf(char* at, float value) {
  uint64_t scaled = 0;
  if (!scaledMagnitude(value, kPlaces, scaled)) [[unlikely]] {
    return writePlainDecimal(at, value, kPlaces);
  }
  return writeScaled<kPlaces>(at, minusOf(value, scaled), scaled);
}

}  // namespace figure_digits

// writePlainDecimal(at, value, 2): at has room for kPlainDecimalRoom bytes.
[[gnu::always_inline]] inline char* writeFigure(char* at, float value) {
  return figure_digits::writeFigureOf<2>(at, value);
}
[[gnu::always_inline]] inline char* writeFigure(char* at, Cents value) {
  // Cents are already the figure times 100; the one value whose magnitude
  // is out of range goes the general way.
  if (value.value == INT64_MIN) [[unlikely]] return writePlainDecimal(at, value, 2);
  const bool minus = value.value < 0;
  const uint64_t magnitude = minus ? 0 - static_cast<uint64_t>(value.value) : static_cast<uint64_t>(value.value);
  return figure_digits::writeScaled<2>(at, minus, magnitude);
}
// writePlainDecimal(at, value, 0).
[[gnu::always_inline]] inline char* writeWholeFigure(char* at, float value) {
  return figure_digits::writeFigureOf<0>(at, value);
}
// The decimal digits of `n` written at `at`, which has room for 20 bytes;
// returns their end. A payment's number or month, below 1000, in one store.
[[gnu::always_inline]] inline char* writeWholeNumber(char* at, uint64_t n) {
  if (n >= 1000) return figure_digits::writeScaled<0>(at, false, n);
  const auto small = static_cast<uint32_t>(n);
  const uint32_t hundreds = small / 100;
  uint16_t pair;
  std::memcpy(&pair, &kDigitPairs[2 * (small - hundreds * 100)], sizeof pair);
  const int count = 1 + (small >= 10 ? 1 : 0) + (small >= 100 ? 1 : 0);
  const uint32_t text = (('0' + hundreds) | (uint32_t{pair} << 8)) >> (8 * (3 - count));
  std::memcpy(at, &text, sizeof text);
  return at + count;
}

}  // namespace qx
