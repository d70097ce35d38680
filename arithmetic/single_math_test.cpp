#include "arithmetic/single_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace qx {
namespace {

// The rounding the schedules' months and payment numbers go through. The
// expected values are written by hand: halves away from zero, clamped.
TEST(RoundToInt16, HalvesAwayFromZeroAndTheEndsOfTheRange) {
  struct Case {
    float value;
    int16_t expected;
  };
  const Case cases[] = {
      {0.0f, 0},         {-0.0f, 0},         {0.49999997f, 0}, {0.5f, 1},          {-0.5f, -1},
      {1.5f, 2},         {2.5f, 3},          {-2.5f, -3},      {12.0f, 12},        {11.999999f, 12},
      {16383.5f, 16384}, {16384.5f, 16385},  {-16384.5f, -16385}, {32766.5f, 32767}, {40000.0f, 32767},
      {-32768.4f, -32768}, {-1e9f, -32768},  {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 32767}, {-std::numeric_limits<float>::infinity(), -32768},
  };
  for (const Case& c : cases) EXPECT_EQ(roundToInt16(c.value), c.expected) << c.value;
}

// Floats from -2^15 to 2^15 against libm's roundf, clamped: every quarter,
// where the halves are, and every 251st bit pattern between.
TEST(RoundToInt16, AgreesWithRoundfAcrossTheRange) {
  int differences = 0;
  const auto check = [&](float magnitude) {
    for (const float value : {magnitude, -magnitude}) {
      const float rounded = std::round(value);
      const int16_t expected = rounded >= 32767.0f    ? int16_t{32767}
                               : rounded <= -32768.0f ? int16_t{-32768}
                                                      : static_cast<int16_t>(rounded);
      if (roundToInt16(value) != expected && ++differences <= 5) ADD_FAILURE() << std::hexfloat << value;
    }
  };
  for (int quarters = 0; quarters <= 4 * 32768; ++quarters) {
    const float quarter = static_cast<float>(quarters) / 4.0f;
    check(quarter);
    check(std::nextafter(quarter, 0.0f));
    check(std::nextafter(quarter, 65536.0f));
  }
  for (uint32_t bits = 0; bits < std::bit_cast<uint32_t>(32768.0f); bits += 251) check(std::bit_cast<float>(bits));
  EXPECT_EQ(differences, 0);
}

}  // namespace
}  // namespace qx
