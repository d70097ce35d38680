#pragma once

#include <array>
#include <optional>
#include <vector>

#include "schedule/arithmetics.h"
#include "schedule/extra_principal.h"
#include "schedule/payment_dates.h"
#include "schedule/rate_path.h"
#include "schedule/scenario.h"

namespace qx {

// Forty years of monthly payments.
constexpr int maxPayments = 480;

// The addends that round a computed level payment up to the cent.
constexpr float kStandardRoundUpAddend = 0.99f;
constexpr float kBalloonPrinterRoundUpAddend = 0.89999986f;

// The rows a table keeps of each figure: the office machine's forty years
// of months, in place; a lender's as many again, or as the term has
// payments when it has more (up to kMostPayments, forty years of biweekly
// ones), made when the table is built.
template <class A>
struct TableColumnOf {
  using type = std::array<typename A::Money, maxPayments + 1>;
};
template <>
struct TableColumnOf<ExactCents> {
  using type = std::vector<Cents>;
};

// From payment `fromPayment` on, the rate and the payment a period (before
// any extra principal), until the next change.
struct PaymentChange {
  int fromPayment = 1;
  Decimal rate;
  Cents payment;
  friend bool operator==(const PaymentChange&, const PaymentChange&) = default;
};

// What only a lender's table holds: the steps of a loan that changes.
template <class A>
struct ChangingRowsOf {};
template <>
struct ChangingRowsOf<ExactCents> {
  // A loan that changes: its rate and payment from payment 1, a step
  // wherever either changes. Empty for any other loan, whose rows all have
  // the terms' rate and the level payment.
  std::vector<PaymentChange> changes;
  // The payments whose payment did not cover their interest, so that the
  // balance grew: the first of them (0 for none), and how many.
  int firstShortPayment = 0;
  int shortPayments = 0;
};

// Payment k's principal, interest and balance stand at index k (1 to N);
// index 0 and the entries above N stay 0.
template <class A>
struct AmortizationTableOf : ChangingRowsOf<A> {
  using Money = typename A::Money;
  using Column = typename TableColumnOf<A>::type;
  // The rate of the last payment.
  typename A::MonthlyRate monthlyRate{};
  // The payments made: years x 12 (x 26 biweekly), not rounded, at most
  // maxPayments (a lender's, kMostPayments); fewer when a payment repays
  // the balance before the term is out.
  float paymentCount = 0;
  // The payment the table starts with (a loan that changes has others).
  Money levelPayment{};
  Money finalPayment{};
  Column principal{};
  Column interest{};
  Column balance{};
  // The extra principal of a scenario paid with each payment, within its
  // principal; all 0 without one.
  Column extra{};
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

// What the payments of a loan that changes are, beside its amount.
struct ChangingPlan {
  int payments = 0;  // of the term, 1 to kMostPayments
  PaymentCalendar calendar;
  // The rates from payment 1 (rateStepsOf); at a change the payment is
  // computed again when the rate moved or extra principal was paid since
  // the payment was set: the same rate on the same balance comes to the
  // same payment.
  std::vector<RateStep> rates;
  // Payments of interest alone, from payment 1.
  int interestOnly = 0;
  // How a payment is set on the balance B at payment k, at the step's rate:
  // kept as it is (a balloon's typed payment); or a balloon's computed at
  // its payment rate over `amortizedMonths` from payment 1; or half the
  // monthly payment of B over the months left of `amortizedMonths` (the
  // accelerated biweekly one); else B's level payment over the payments
  // left of the term, at the rate over the payments a year.
  std::optional<Cents> keptPayment;
  std::optional<Decimal> paymentRate;
  bool halfMonthly = false;
  int amortizedMonths = 0;
  // Extra principal with each payment, indexed 1 to `payments`; empty for none.
  std::vector<Cents> extras;
  // The payments after which the payment is set again (a recast), in order.
  std::vector<int> recastAfter;
};
// Each payment's interest on the balance before it at its step's rate, over
// the calendar's payments a year; its principal the rest of its payment and
// its extra; the last payment repays what is still owed. Every step of rate
// and payment is kept in `changes`, and the payments short of their
// interest are counted.
ExactAmortizationTable buildChangingTable(Cents amount, const ChangingPlan& plan);

// The tables built on the calling thread so far: a loan is computed once,
// and its tests count the tables that took.
long amortizationTablesBuilt();

// The number of the table's last payment: paymentCount rounded, 0 for an
// empty table, never above maxPayments (a lender's, kMostPayments).
template <class A>
int lastPaymentNumber(const AmortizationTableOf<A>& table);

}  // namespace qx
