#pragma once

#include <optional>
#include <span>
#include <vector>

#include "exact/cents.h"
#include "housing/home_costs.h"
#include "housing/mortgage_insurance.h"

namespace qx {

// The whole monthly payment: principal and interest with the escrow for
// property tax and homeowners insurance, the association dues and the
// mortgage insurance while it applies. Pure functions, callable from any
// thread.

// What one payment, or a sum of payments, is made of.
struct PaymentParts {
  Cents principalAndInterest{};
  Cents propertyTax{};
  Cents insurance{};
  Cents hoa{};
  Cents mortgageInsurance{};

  // What the servicer holds in escrow for the tax and insurance bills.
  Cents escrow() const { return propertyTax + insurance; }
  Cents total() const { return principalAndInterest + escrow() + hoa + mortgageInsurance; }
  PaymentParts& operator+=(const PaymentParts& other);
  friend bool operator==(const PaymentParts&, const PaymentParts&) = default;
};

// The parts beside the loan's principal and interest, named as a borrower
// reads them, in the order every output lists them.
struct NamedPart {
  const char* label;
  Cents PaymentParts::*part;
};
inline constexpr NamedPart kPartsBesideTheLoan[] = {
    {"Property tax", &PaymentParts::propertyTax},
    {"Homeowners insurance", &PaymentParts::insurance},
    {"HOA dues", &PaymentParts::hoa},
    {"Mortgage insurance", &PaymentParts::mortgageInsurance},
};

// A yearly bill's monthly escrow: a twelfth to the nearest cent, halves up,
// the same each month, as a servicer collects it. A year then collects up
// to 6 cents more or less than the bill; the servicer's yearly escrow
// analysis settles that as a surplus or a shortage, so it is not carried
// here.
Cents monthlyEscrow(Cents perYear);

// The parts of each payment, payment k's at [k - 1], one for each entry of
// `loanPayments`: payment k's principal and interest as the schedule makes
// it (a what-if's extra principal within it, the last payment's own
// figure). Every payment carries the escrow and the dues; payments 1 to
// termination.lastCharged the mortgage insurance premium of
// `costs.mortgageInsurance` on `costs.loanAmount`.
std::vector<PaymentParts> paymentPartsOf(const HomeCosts& costs, const InsuranceTermination& termination,
                                         std::span<const Cents> loanPayments);

// The figures a borrower asks about first.
struct HousingSummary {
  PaymentParts first{};  // payment 1's; all 0 without payments
  // The first payment without mortgage insurance after payments that carry
  // it, and its parts; nothing when no payment carries it or the last one
  // still does.
  std::optional<int> insuranceStops{};
  PaymentParts afterInsurance{};
  PaymentParts overLoan{};  // every part summed over all the payments
};
HousingSummary summaryOf(std::span<const PaymentParts> parts);

// A calendar year's payments summed.
struct YearParts {
  int year = 0;
  int payments = 0;  // how many fall in it: fewer in the first and last years
  PaymentParts sum{};
};

// The payments of `parts` by calendar year, payment 1 made in month
// `firstMonth` (1 to 12) of `firstYear`; in order, every year from the
// first payment's to the last one's.
std::vector<YearParts> yearPartsOf(std::span<const PaymentParts> parts, int firstMonth, int firstYear);

}  // namespace qx
