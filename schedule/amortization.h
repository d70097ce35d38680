#pragma once

#include <array>
#include <optional>

#include "schedule/arithmetics.h"
#include "schedule/extra_principal.h"
#include "schedule/scenario.h"

namespace qx {

// Forty years of monthly payments.
constexpr int maxPayments = 480;

// The addends that round a computed level payment up to the cent.
constexpr float kStandardRoundUpAddend = 0.99f;
constexpr float kBalloonPrinterRoundUpAddend = 0.89999986f;

// Payment k's principal, interest and balance stand at index k (1 to N);
// index 0 and the entries above N stay 0.
template <class A>
struct AmortizationTableOf {
  using Money = typename A::Money;
  typename A::MonthlyRate monthlyRate{};
  // The payments made: years x 12, not rounded, at most maxPayments; fewer
  // when a payment repays the balance before the term is out.
  float paymentCount = 0;
  Money levelPayment{};
  Money finalPayment{};
  std::array<Money, maxPayments + 1> principal{};
  std::array<Money, maxPayments + 1> interest{};
  std::array<Money, maxPayments + 1> balance{};
  // The extra principal of a scenario paid with each payment, within its
  // principal; all 0 without one.
  std::array<Money, maxPayments + 1> extra{};
};

using AmortizationTable = AmortizationTableOf<SinglePrecision>;
using ExactAmortizationTable = AmortizationTableOf<ExactCents>;

// floor(x * 100 + 0.5) / 100: halves go up, towards plus infinity.
float roundToCent(float x);
// floor(x * 100 + addend) / 100.
float roundUpToCent(float x, float addend);
// The level monthly payment, rounded up to the cent with `addend`.
float computeLevelPayment(float amount, float annualRate, float years, float addend);
// The same in exact arithmetic: to the nearest cent, halves up; nothing
// when there is none (no payment in the term, a rate of -12 or below).
std::optional<Cents> computeExactLevelPayment(Cents amount, Decimal annualRate, float years);
// The number of monthly payments of a term of `years`: years x 12 rounded,
// 0 for none, never above maxPayments.
int paymentsOver(float years);

// Each payment's interest on the balance before it, its principal the rest
// of the level payment; the last payment repays what is still owed with its
// interest. It is payment N, or in exact arithmetic an earlier payment
// whose principal reaches the balance, so no balance goes below zero.
AmortizationTable buildAmortizationTable(float amount, float annualRate, float years, float levelPayment);
// With `extras`, each payment's principal takes that payment's extra too;
// the payment whose principal and extra reach the balance is the last, and
// its extra is only what the balance still needed.
ExactAmortizationTable buildAmortizationTable(Cents amount, Decimal annualRate, float years,
                                              Cents levelPayment, const ExtraPayments* extras = nullptr);
// With extras decided as the table goes (a prepayment speed's share of the
// balance each payment leaves); the same rule for the last payment.
ExactAmortizationTable buildAmortizationTable(Cents amount, Decimal annualRate, float years,
                                              Cents levelPayment, const ExtraPrincipal& extras);

// The tables built on the calling thread so far: a loan is computed once,
// and its tests count the tables that took.
long amortizationTablesBuilt();

// The number of the table's last payment: paymentCount rounded, 0 for an
// empty table, never above maxPayments.
template <class A>
int lastPaymentNumber(const AmortizationTableOf<A>& table);

}  // namespace qx
