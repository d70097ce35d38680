#include "schedule/amortization.h"

#include <algorithm>
#include <cmath>

#include "arithmetic/single_math.h"

namespace qx {
namespace {

// floor(x * 100 + addend) / 100. A value whose hundredfold leaves the float
// range has no cents to round; it is returned as it is.
float roundWithAddend(float x, float addend) {
  float hundredfold = x * 100.0f;
  if (!std::isfinite(hundredfold)) return x;
  return floorSingle(hundredfold + addend) / 100.0f;
}

// Payment numbers are paymentCount rounded; terms beyond forty years are
// taken as forty, so the arrays always have room.
int paymentNumber(float count) {
  return std::clamp(static_cast<int>(roundToInt16(count)), 0, maxPayments);
}

float cappedPaymentCount(float years) {
  float count = years * 12.0f;
  return count > static_cast<float>(maxPayments) ? static_cast<float>(maxPayments) : count;
}

}  // namespace

float roundToCent(float x) { return roundWithAddend(x, 0.5f); }

float roundUpToCent(float x, float addend) { return roundWithAddend(x, addend); }

float computeLevelPayment(float amount, float annualRate, float years, float addend) {
  float i = annualRate / 12.0f;
  float n = cappedPaymentCount(years);
  if (paymentNumber(n) < 1) return 0;  // no payment to make
  float growth = 1.0f + i;
  // At a rate of -12 or below the power has no real value.
  if (!(growth > 0)) return 0;
  float divisor = 1.0f - powerSingle(growth, -n);
  // A divisor of 0 means a rate too small to move 1 + i: no interest at all.
  float p = divisor == 0 ? amount / n : (i / divisor) * amount;
  return roundUpToCent(p, addend);
}

AmortizationTable buildAmortizationTable(float amount, float annualRate, float years,
                                         float levelPayment) {
  AmortizationTable table;
  table.monthlyRate = annualRate / 12.0f;
  table.paymentCount = cappedPaymentCount(years);
  table.levelPayment = levelPayment;
  const int last = lastPaymentNumber(table);
  if (last < 1) return table;

  const float i = table.monthlyRate;
  float balance = amount;
  for (int k = 1; k <= last; ++k) {
    table.interest[k] = roundToCent(balance * i);
    table.principal[k] = levelPayment - table.interest[k];
    table.balance[k] = balance - table.principal[k];
    balance = table.balance[k];
  }

  // The last payment repays exactly what is still owed, whatever the
  // rounding of the earlier interest left over.
  const int j = last - 1;
  const float owed = j >= 1 ? table.balance[j] : amount;
  const float lastInterest = roundToCent(owed * i);
  table.finalPayment = lastInterest + owed;
  table.principal[last] = owed;
  table.balance[last] = 0;
  table.interest[last] = lastInterest;
  return table;
}

int lastPaymentNumber(const AmortizationTable& table) { return paymentNumber(table.paymentCount); }

}  // namespace qx
