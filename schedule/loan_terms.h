#pragma once

#include <optional>
#include <vector>

#include "credit/credit_terms.h"
#include "exact/decimal.h"
#include "housing/home_costs.h"
#include "schedule/scenario.h"

namespace qx {

enum class LoanKind { conventional, balloon, adjustable };

// How often the payments come, and the period one payment's interest is for.
enum class PaymentFrequency {
  monthly,              // 12 a year, interest at the annual rate / 12
  biweekly,             // 26 a year, every 14 days, interest at the annual rate / 26
  acceleratedBiweekly,  // half the monthly payment every 14 days, interest as biweekly
};

// Where an adjustable rate goes at its changes: as the index path says,
// each change at its cap upwards (the worst case) or down to the floor.
enum class RatePath { index, worstCase, bestCase };

// How index + margin is taken to an eighth of a point, as the note says.
enum class RateRounding { nearest, up, down };

// What extra principal does: an earlier payoff, or a lower payment to the
// same end date (a recast).
enum class Prepayment { shorten, recast };

// One value of an adjustable rate's index: from the change in `from` on, or
// from the first change when it names no month.
struct IndexValue {
  Decimal rate;
  std::optional<PaymentMonth> from;
};

// The answers of a loan. Money and rates are kept once, as they were typed
// and accepted (the exact decimal); each arithmetic derives its figures
// from them in one place (figuresOf in schedule/arithmetics.h). Years and
// months are counts that both arithmetics take as they are. Fields a
// program's dialog never asks for keep their zero.
struct LoanTerms {
  LoanKind kind = LoanKind::conventional;
  Decimal taxRate;     // decimal fraction; 0 switches the tax projection off
  Decimal loanAmount;
  Decimal annualRate;  // the rate the table is built at (the balloon rate for a balloon)
  float termYears = 0;  // the years the table covers (years to the balloon for a balloon)
  // A balloon's payment is computed from paymentRate over amortizationYears,
  // or typed as monthlyPayment.
  bool paymentComputed = false;
  Decimal paymentRate;
  float amortizationYears = 0;
  Decimal monthlyPayment;
  float firstMonth = 0;  // 1 = January
  float firstYear = 0;
  // Extra payments or a chosen payment; computed in exact arithmetic only.
  Scenario scenario;

  // A loan that changes, computed in exact arithmetic only. An adjustable
  // rate: annualRate for fixedYears, then a change every adjustMonths to
  // index + margin, rounded to an eighth of a point, moved at most firstCap
  // (the first change) or periodicCap (the others), never above annualRate
  // + lifetimeCap nor below rateFloor.
  float fixedYears = 0;
  float adjustMonths = 0;
  Decimal margin;
  std::vector<IndexValue> index;
  RateRounding rounding = RateRounding::nearest;
  Decimal firstCap;
  Decimal periodicCap;
  Decimal lifetimeCap;
  Decimal rateFloor;
  RatePath ratePath = RatePath::index;
  // Payments of interest alone for so many years, for any kind of loan.
  float interestOnlyYears = 0;
  Prepayment prepay = Prepayment::shorten;
  PaymentFrequency frequency = PaymentFrequency::monthly;
  // The costs of owning beside the loan, checked; nothing when none was
  // asked about. Computed in exact arithmetic only.
  std::optional<HomeCosts> home;
  // The closing, points and fees the cost of credit is computed from;
  // nothing when it is not asked for. Exact arithmetic only.
  std::optional<CreditTerms> credit;
};

// Whether the loan's rate or payment changes, or its payments are not
// monthly: a table of its own rates and payments, in exact cents.
bool changesOverTime(const LoanTerms& terms);

// The month of the first payment.
PaymentMonth firstPaymentMonth(const LoanTerms& terms);

}  // namespace qx
