#pragma once

#include <cmath>
#include <cstdint>

namespace qx {

// Single-precision arithmetic: every result is rounded to a float before the
// next step uses it, as the schedules' cents depend on it.
float powerSingle(float base, float exponent);
float floorSingle(float value);
// Rounding a NaN or a value from 2^14 up in size: what roundToInt16 leaves.
int16_t roundToInt16Beyond(float value);

// Nearest integer, halves away from zero, clamped to the 16-bit range; 0
// for a NaN. Inline for the values of every schedule row (a month, a
// payment number): below 2^14 the truncation and what it leaves are exact,
// so the half is read off the rest.
inline int16_t roundToInt16(float value) {
  if (!(std::fabs(value) < 16384.0f)) return roundToInt16Beyond(value);
  const int whole = static_cast<int>(value);
  const float rest = value - static_cast<float>(whole);
  return static_cast<int16_t>(whole + (rest >= 0.5f ? 1 : 0) - (rest <= -0.5f ? 1 : 0));
}

}  // namespace qx
