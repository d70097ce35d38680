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

// The part of the last payment's extra that the balance still needed after
// its regular principal: none when that principal alone repays it.
template <class Money>
Money extraStillNeeded(Money offered, Money shortOf) {
  if (!(Money{} < shortOf)) return Money{};
  return shortOf < offered ? shortOf : offered;
}

thread_local long tablesBuilt = 0;

// Extras given in advance, indexed like the table; the balance left makes
// no difference to them.
template <class Money>
Money extraFor(const std::array<Money, maxPayments + 1>& extras, int k, Money /*remaining*/) {
  return extras[static_cast<size_t>(k)];
}
Cents extraFor(const ExtraPrincipal& extras, int k, Cents remaining) { return extras.extraFor(k, remaining); }

// `extras`, when given, tell each payment's extra principal from the
// balance its scheduled principal leaves.
template <class A, class Extras>
AmortizationTableOf<A> buildTable(typename A::Money amount, typename A::Rate annualRate, float years,
                                  typename A::Money levelPayment, const Extras* extras) {
  using Money = typename A::Money;
  ++tablesBuilt;
  AmortizationTableOf<A> table;
  table.monthlyRate = monthlyRateOf(annualRate);
  table.paymentCount = cappedPaymentCount(years);
  table.levelPayment = levelPayment;
  const int last = lastPaymentNumber(table);
  if (last < 1) return table;
  Money balance = amount;
  int k = 1;
  for (; k < last; ++k) {
    const Money interest = interestFor(balance, table.monthlyRate);
    Money principal = levelPayment - interest;
    const Money extra = extras != nullptr ? extraFor(*extras, k, balance - principal) : Money{};
    if (extras != nullptr) principal = principal + extra;
    if (repaysBalance(principal, balance)) break;
    table.interest[k] = interest;
    table.principal[k] = principal;
    table.balance[k] = balance - principal;
    if (extras != nullptr) table.extra[k] = extra;
    balance = table.balance[k];
  }
  if (k < last) table.paymentCount = static_cast<float>(k);
  // The last payment repays exactly what is still owed, whatever the
  // rounding of the earlier interest left over.
  const Money lastInterest = interestFor(balance, table.monthlyRate);
  table.finalPayment = lastInterest + balance;
  table.principal[k] = balance;
  table.balance[k] = Money{};
  table.interest[k] = lastInterest;
  if (extras != nullptr) {
    const Money shortOf = balance - (levelPayment - lastInterest);
    table.extra[k] = extraStillNeeded(extraFor(*extras, k, shortOf), shortOf);
  }
  return table;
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

std::optional<Cents> computeExactLevelPayment(Cents amount, Decimal annualRate, float years) {
  const int payments = paymentsOver(years);
  if (payments < 1) return std::nullopt;
  return exactLevelPayment(amount, annualRate, Decimal::whole(12), Decimal::whole(payments));
}

long amortizationTablesBuilt() { return tablesBuilt; }

int paymentsOver(float years) { return paymentNumber(cappedPaymentCount(years)); }

AmortizationTable buildAmortizationTable(float amount, float annualRate, float years, float levelPayment) {
  return buildTable<SinglePrecision>(amount, annualRate, years, levelPayment,
                                     static_cast<const std::array<float, maxPayments + 1>*>(nullptr));
}

ExactAmortizationTable buildAmortizationTable(Cents amount, Decimal annualRate, float years,
                                              Cents levelPayment, const ExtraPayments* extras) {
  return buildTable<ExactCents>(amount, annualRate, years, levelPayment, extras);
}

ExactAmortizationTable buildAmortizationTable(Cents amount, Decimal annualRate, float years,
                                              Cents levelPayment, const ExtraPrincipal& extras) {
  return buildTable<ExactCents>(amount, annualRate, years, levelPayment, &extras);
}

template <class A>
int lastPaymentNumber(const AmortizationTableOf<A>& table) {
  return paymentNumber(table.paymentCount);
}

template int lastPaymentNumber(const AmortizationTable&);
template int lastPaymentNumber(const ExactAmortizationTable&);

}  // namespace qx
