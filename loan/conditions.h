#pragma once

#include <string_view>

namespace qx {

// What a numeric answer must satisfy, checked on the value the office
// machine read (the float nearest to the answer as typed), so every
// surface refuses what the office's dialogs refuse, in the same order and
// the same words. The dialogs show their own screen messages for the
// same conditions.
enum class Condition {
  belowOne,
  notAboveOne,
  notAboveForty,
  monthOfYear,
  notBelow1900,
  aboveZero,
  // years x 12 is a whole number of monthly payments
  wholeMonths,
  whole,
  // 1 + rate / 12 stays positive, so the payment power has a real value
  aboveMinusTwelve,
  // small enough that forty years of balances stay within the float range
  amountLimit,
  notBelowMinusOne,
  // the calculator's rate: below 1, and shown as a percentage it stays a figure
  belowOneAsPercentage,
  // the calculator's payments per year
  oneToTwelve,
  // a cap, a margin, years of interest alone
  notNegative,
  // months between the changes of a rate, within the longest term
  notAbove480,
  count,
};

// Whether `value` satisfies `condition`.
bool passes(Condition condition, float value);

// The refusal of a value that fails `condition`, in plain words for a
// reader of one line ("must be a decimal below 1").
std::string_view plainWords(Condition condition);

}  // namespace qx
