#pragma once

#include <optional>
#include <span>
#include <vector>

#include "exact/cents.h"
#include "housing/home_costs.h"
#include "housing/mortgage_insurance.h"
#include "housing/payment_parts.h"

namespace qx {

// A loan's costs of owning, computed once from its schedules, for every
// output that shows the whole monthly payment. Plain values; the function
// is pure and callable from any thread.

// What they are computed from. The spans are read during the call only.
struct HousingSchedule {
  // The balance after payment k at [k - 1]: by the loan as agreed, and as
  // the borrower pays (a what-if's extra principal within it); the same
  // without a what-if.
  std::span<const Cents> scheduled{};
  std::span<const Cents> actual{};
  // Payment k's principal and interest at [k - 1], as paid.
  std::span<const Cents> loanPayments{};
  int amortizationPayments = 0;  // see InsuredLoan
  int firstMonth = 1;            // of payment 1, 1 to 12
  int firstYear = 0;
};

struct HousingFigures {
  HomeCosts costs{};
  Cents monthlyPremium{};  // the mortgage insurance of a payment that carries it
  // When and how the insurance ends, and where the loan-to-value thresholds
  // are reached; nothing without an original value.
  std::optional<InsuranceTermination> insurance{};
  std::vector<PaymentParts> payments{};  // payment k's at [k - 1]
  HousingSummary summary{};
  std::vector<YearParts> years{};

  // Whether any payment carries mortgage insurance.
  bool insuranceCharged() const { return summary.overLoan.mortgageInsurance.value != 0; }
};

HousingFigures housingFiguresOf(const HomeCosts& costs, const HousingSchedule& schedule);

}  // namespace qx
