#pragma once

#include <optional>
#include <span>

#include "apr/apr.h"
#include "apr/tolerance.h"
#include "credit/credit_terms.h"
#include "date/calendar_date.h"
#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// The cost of credit of a mortgage as agreed, as Regulation Z has a lender
// disclose it (12 CFR 1026.18, 1026.22, 1026.37(l), 1026.38(o)). Pure
// functions in exact cents (the APR in quad precision); any thread.

// The interest from the closing to the first day of the first payment's
// interest period, one month before the first payment, paid at closing:
// a day's interest (the amount x the note rate / 360, to the cent, halves
// up) for each day. A closing after that day is a credit: days and amount
// below 0.
struct PrepaidInterest {
  CalendarDate from;  // the closing
  CalendarDate to;    // the start of the first interest period
  int64_t days = 0;
  Cents perDay{};
  Cents amount{};
};
PrepaidInterest prepaidInterestOf(CalendarDate closing, CalendarDate firstPayment, Cents amount,
                                  Decimal annualRate);

// The day one month before `date`, on its day (or the last of a shorter month).
CalendarDate monthBefore(CalendarDate date);

// The points in dollars: their percent of the amount, to the cent, halves up.
Cents pointsInDollars(Decimal points, Cents amount);

// The loan as agreed, payment by payment. The spans are read during the
// call only.
struct CreditSchedule {
  Cents loanAmount{};
  Decimal annualRate{};      // the note rate
  CalendarDate firstPayment; // each later payment a month after the one before
  std::span<const Cents> principal{};  // payment k's at [k - 1]
  std::span<const Cents> interest{};
  std::span<const Cents> mortgageInsurance{};  // as many, or none
};

// The "In 5 Years" of the Loan Estimate: through the 60th payment (or the
// last, for a shorter loan).
inline constexpr int kFiveYearsOfPayments = 60;
struct InFiveYears {
  int payments = 0;
  Cents totalPaid{};      // principal, interest, mortgage insurance and loan costs
  Cents principalPaid{};
};

// A disclosed APR checked: by its tolerance, and for a mortgage with a
// disclosed finance charge also by the finance charge's (see
// checkMortgageApr). The APR of the disclosed charge is nothing where it
// has none (a charge that leaves nothing financed).
struct DisclosedAprCheck {
  Decimal disclosed;  // percent
  ToleranceCheck rate;
  std::optional<MortgageAprCheck> mortgage;
  bool accurate() const { return mortgage ? mortgage->accurate() : rate.accurate; }
};

struct CostOfCredit {
  CreditTerms terms{};
  PrepaidInterest prepaidInterest{};
  Cents points{};  // in dollars
  // Points, fees and prepaid interest: paid at closing, part of the finance charge.
  Cents prepaidFinanceCharges{};
  Cents amountFinanced{};   // the loan amount less the prepaid finance charges
  Cents mortgageInsurance{};  // over the loan
  Cents totalInterest{};      // scheduled and prepaid
  Cents financeCharge{};      // interest, mortgage insurance, points and fees
  Cents totalOfPayments{};    // principal, interest, mortgage insurance and loan costs
  // Total interest as a percent of the loan amount, to 3 places, halves up.
  Decimal totalInterestPercent{};
  InFiveYears inFiveYears{};
  // The APR of the advance of the amount financed at closing and each
  // scheduled payment with its mortgage insurance; or why there is none.
  std::optional<AprFigure> apr{};
  AprFailure aprFailure{};  // when there is no APR
  TransactionShape shape{};
  std::optional<DisclosedAprCheck> disclosed{};  // with terms.disclosedApr and an APR
};

CostOfCredit costOfCreditOf(const CreditTerms& terms, const CreditSchedule& schedule);

// The APR and the total interest percentage as the Loan Estimate shows
// them: to 3 places, halves up, trailing zeros dropped ("3.875", "69.458").
inline constexpr int kDisclosedPercentPlaces = 3;
Decimal disclosedPercent(Quad percent);

}  // namespace qx
