#pragma once

#include <cstdint>

namespace qx {

// Single-precision arithmetic: every result is rounded to a float before the
// next step uses it, as the schedules' cents depend on it.
float powerSingle(float base, float exponent);
float floorSingle(float value);
// Nearest integer, halves away from zero, clamped to the 16-bit range.
int16_t roundToInt16(float value);

}  // namespace qx
