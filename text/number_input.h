#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace qx {

// One typed number: blanks around it, an optional sign, digits with an
// optional point and an optional exponent. An empty reply is 0. Anything
// else (two numbers, "1,000", "12abc", "inf", a value outside the type's
// range) gives nothing.
std::optional<float> parseSingleReply(std::string_view reply);
// Fractions round to the nearest whole number, halves away from zero.
std::optional<int16_t> parseInt16Reply(std::string_view reply);

// A count written as digits alone ("12"; not "", "+1", "1.0" or " 1"), or
// nothing, also for one beyond 64 bits.
std::optional<int64_t> parseDigits(std::string_view text);

}  // namespace qx
