#pragma once

#include <optional>
#include <span>

#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// Private mortgage insurance: what it costs each month, and the payment
// after which the Homeowners Protection Act (12 U.S.C. 4901-4902) ends it.
// Every function here is pure, computes in exact cents and may be called
// from any thread.

// The dearest yearly rate taken, 5% of the loan amount: policies cost well
// under 2% a year, so more is a slip of the unit (0.55 meant as 0.55%).
inline constexpr Decimal kMostInsuranceRate = {5, 2};

// How the borrower is charged: a yearly rate of the original loan amount,
// or a fixed amount each month.
struct InsurancePremium {
  enum class Basis { none, yearlyRate, monthlyAmount };
  Basis basis = Basis::none;
  Decimal yearlyRate{};   // with Basis::yearlyRate: 0.0055 for 0.55% a year
  Cents monthlyAmount{};  // with Basis::monthlyAmount
};

// The month's premium: the yearly rate x the original loan amount / 12 to
// the nearest cent, halves up; or the monthly amount; 0 for none.
Cents monthlyPremium(const InsurancePremium& premium, Cents originalAmount);

// Loan-to-value is a percentage of the original value to this many places,
// halves up: 90.00 for $162,000 owed on a $180,000 home.
inline constexpr int kLoanToValuePlaces = 2;
// balance x 100 / value, rounded so; `value` must be above 0.
Decimal loanToValue(Cents balance, Cents value);

// The shares of the original value, in percent, the law names: at the
// first the borrower may ask for the insurance to end, at the second it
// ends by itself. A balance reaches one when it is at or below it, compared
// exactly (no rounding of the share or of the loan-to-value).
inline constexpr int kCancellationPercent = 80;
inline constexpr int kTerminationPercent = 78;

// What the termination is computed from. The spans are read during the
// call only; the caller keeps them alive for it.
struct InsuredLoan {
  // The lesser of the price and the appraised value, or a refinance's
  // appraised value; above 0.
  Cents originalValue{};
  Cents originalAmount{};
  // scheduled[k - 1] is the balance after payment k by the initial
  // amortization schedule, the loan as agreed.
  std::span<const Cents> scheduled{};
  // actual[k - 1] is the balance after payment k as the borrower pays (a
  // what-if's extra principal within it); the same as `scheduled` without
  // one. Its size is the number of payments made.
  std::span<const Cents> actual{};
  // The payments the loan is amortized over (360 for thirty years; a
  // balloon's amortization, not its years to the balloon).
  int amortizationPayments = 0;
};

// What ends the insurance.
enum class InsuranceEnd {
  notRequired,           // the loan starts at or below 80% of the original value
  automaticTermination,  // the balance is first scheduled to reach 78%
  finalTermination,      // the payment at the midpoint of the amortization, whatever the balance
  loanRepaid,            // the last payment comes before either
};

// A payment at which a balance first reaches a share of the original value.
struct ValueShareReached {
  int payment = 0;   // from 1
  Cents balance{};   // after that payment
  Decimal loanToValue{};
};

struct InsuranceTermination {
  InsuranceEnd end = InsuranceEnd::notRequired;
  // Payments 1 to lastCharged carry the insurance, none after: with the
  // balance first scheduled at 78% after payment 80, payment 80 is the last
  // of 80 that carry it. 0 when none does.
  int lastCharged = 0;
  // The payment of the final termination, the first at or past the
  // midpoint of the amortization: (amortizationPayments + 1) / 2, 180 of
  // 360. Where two ways end it with the same payment, `end` names the
  // first of InsuranceEnd's order.
  int midpoint = 0;
  Decimal startLoanToValue{};
  // Where each share is first reached, by the schedule and by the payments
  // made; nothing when not within the balances given, or when no insurance
  // is required at all.
  std::optional<ValueShareReached> scheduledCancellation{};  // 80%
  std::optional<ValueShareReached> actualCancellation{};     // 80%
  std::optional<ValueShareReached> scheduledTermination{};   // 78%
  std::optional<ValueShareReached> actualTermination{};      // 78%, for the record: it moves nothing
  // The payment from which the borrower may ask for the insurance to end
  // (the earlier of the two 80% payments), when it comes before
  // lastCharged; a request granted makes it the last payment that carries
  // the insurance.
  std::optional<int> cancellationFrom{};
};

// The termination of `loan`'s insurance. `loan.originalValue` must be
// above 0.
InsuranceTermination insuranceTerminationOf(const InsuredLoan& loan);

}  // namespace qx
