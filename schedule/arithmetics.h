#pragma once

#include "exact/arithmetic_choice.h"
#include "exact/cents.h"
#include "exact/decimal.h"
#include "schedule/loan_terms.h"

namespace qx {

// The two arithmetics a schedule is computed in. Each names its money and
// its rates; the steps where they differ are the overloads below, so the
// engine, the walk and the report body are written once over either.

// The office machine's: single-precision values, a month's interest rounded
// to the cent, every other figure rounded only when it is printed.
struct SinglePrecision {
  using Money = float;
  using Rate = float;
  using MonthlyRate = float;
  static constexpr Arithmetic kind = Arithmetic::single;
};

// The annual rate, divided by the payments a year (12, or 26 for biweekly
// ones) only inside each payment's interest so that no place of it is lost.
struct ExactMonthlyRate {
  Decimal annual;
  int periodsPerYear = 12;
};

// A lender's: whole cents, rates exactly as typed.
struct ExactCents {
  using Money = Cents;
  using Rate = Decimal;
  using MonthlyRate = ExactMonthlyRate;
  static constexpr Arithmetic kind = Arithmetic::exact;
};

// Calls body.template operator()<A>() with the arithmetic chosen: the one
// place a run turns its choice into code.
template <class Body>
decltype(auto) withArithmetic(Arithmetic arithmetic, Body&& body) {
  if (arithmetic == Arithmetic::exact) return body.template operator()<ExactCents>();
  return body.template operator()<SinglePrecision>();
}

// The terms' money and rates in one arithmetic: the one place each
// arithmetic's figures are derived from the answers as typed. Single
// precision takes the float nearest to each (what the office machine read);
// exact arithmetic takes money to the cent and rates to Decimal::kMaxScale
// places, halves up.
template <class A>
struct TermFigures {
  typename A::Money loanAmount{};
  typename A::Rate annualRate{};
  typename A::Rate taxRate{};
  typename A::Rate paymentRate{};
  typename A::Money monthlyPayment{};  // a balloon's typed payment
};

TermFigures<SinglePrecision> figuresOf(const LoanTerms& terms, SinglePrecision);
TermFigures<ExactCents> figuresOf(const LoanTerms& terms, ExactCents);

// The tax rate alone, by the same rule, for the walk of every schedule.
float taxRateOf(const LoanTerms& terms, SinglePrecision);
Decimal taxRateOf(const LoanTerms& terms, ExactCents);

// The same rules for one answer, for the answers kept outside LoanTerms.
float singleFigure(Decimal typed);
// At kMaxScale places, halves up; a value too large for them keeps as
// many as 128 bits hold. A loan's rates are far within that.
Decimal exactRate(Decimal typed);
// To the cent, halves up; past the range of Cents, its end.
inline Cents exactMoney(Decimal typed) { return toCents(typed); }

// ---- The steps that differ ------------------------------------------------

float monthlyRateOf(float annualRate);
ExactMonthlyRate monthlyRateOf(Decimal annualRate);

// A period's interest on `balance`, to the nearest cent, halves up.
float interestFor(float balance, float monthlyRate);
Cents interestFor(Cents balance, ExactMonthlyRate monthlyRate);

// Whether a payment's principal repays the balance before the term is out.
// The office machine never asked: its last payment is always payment N.
inline bool repaysBalance(float /*principal*/, float /*balance*/) { return false; }
// A loan of a negative amount (which the dialog takes) is repaid from below.
inline bool repaysBalance(Cents principal, Cents balance) {
  if (balance.value < 0) return principal <= balance;
  return principal >= balance;
}

// A rate as a percentage, for the text.
inline float percentOf(float rate) { return rate * 100.0f; }
// (percentOf(Decimal) is exact, in exact/decimal.h.)

// The after-tax interest rate in percent: (1 - taxRate) x annualRate x 100.
// The exact one for figures in a loan's bounds (rates under 12 in size, of
// at most kMaxScale places), where the product always fits.
float afterTaxPercent(float annualRate, float taxRate);
Decimal afterTaxPercent(Decimal annualRate, Decimal taxRate);

}  // namespace qx
