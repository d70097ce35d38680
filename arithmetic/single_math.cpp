/*
 * Wraps the library's float overloads and holds the slow path of roundToInt16.
 */
#include "arithmetic/single_math.h"

#include <cmath>

namespace qx {

float powerSingle(float base, float exponent) { return std::pow(base, exponent); }

float floorSingle(float value) { return std::floor(value); }

int16_t roundToInt16Beyond(float value) {
  // A NaN would pass both clamps and reach an undefined cast.
  if (std::isnan(value)) return 0;
  float rounded = std::round(value);
  if (rounded <= -32768.0f) return INT16_MIN;
  if (rounded >= 32767.0f) return INT16_MAX;
  return static_cast<int16_t>(rounded);
}

}  // namespace qx
