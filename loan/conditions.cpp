/*
 * Tests a single-precision answer against one named condition and gives the words for refusing it.
 * passes and plainWords are separate lookups by the same Condition, so a new condition needs both
 * a case in the switch and an entry in the table at its own position.
 */
#include "loan/conditions.h"

#include <cmath>
#include <iterator>

#include "arithmetic/single_math.h"

namespace qx {
namespace {

constexpr float kAmountLimit = 1e10f;

// In the order of Condition: a condition added without its words does not
// build, since an empty reason would read as no refusal.
constexpr std::string_view kPlainWords[] = {
    "must be below 100%",
    "must be 100% or less",
    "must be 40 years or less",
    "must be a month from 1 to 12",
    "must be a year of 1900 or later",
    "must be more than 0",
    "must be a whole number of months",
    "must be a whole number",
    "must be above -1200%",
    "must be under 10,000,000,000",
    "must not be below -100%",
    "must be below 100%",
    "must be from 1 to 12",
    "must not be below 0",
    "must be 480 or less",
};
// Checks the number of entries only; their order must be kept by hand.
static_assert(std::size(kPlainWords) == static_cast<size_t>(Condition::count),
              "every condition needs its refusal in plain words");

}  // namespace

bool passes(Condition condition, float value) {
  switch (condition) {
    case Condition::belowOne:
      return value < 1;
    case Condition::notAboveOne:
      return value <= 1;
    case Condition::notAboveForty:
      return value <= 40;
    case Condition::monthOfYear:
      return value >= 1 && value <= 12;
    case Condition::notBelow1900:
      return value >= 1900;
    case Condition::aboveZero:
      return value > 0;
    case Condition::wholeMonths: {
      // Turns years into months: 2.5 gives 30 and passes, 2.3 gives about 27.6 and does not.
      float payments = value * 12.0f;
      return floorSingle(payments) == payments;
    }
    case Condition::whole:
      return floorSingle(value) == value;
    case Condition::aboveMinusTwelve:
      return value > -12;
    case Condition::amountLimit:
      return value > -kAmountLimit && value < kAmountLimit;
    case Condition::notBelowMinusOne:
      return value >= -1;
    case Condition::belowOneAsPercentage:
      // A very large negative value is below 1 yet can overflow to infinity when multiplied by
      // 100, so the product is tested as well.
      return value < 1 && std::isfinite(value * 100);
    case Condition::oneToTwelve:
      return !(value < 1 || value > 12);
    case Condition::notNegative:
      return value >= 0;
    case Condition::notAbove480:
      return value <= 480;
    case Condition::count:
      break;
  }
  return false;
}

// Indexes without a check, so the condition must come before count.
std::string_view plainWords(Condition condition) { return kPlainWords[static_cast<size_t>(condition)]; }

}  // namespace qx
