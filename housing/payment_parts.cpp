/*
 * Splits each loan payment into the parts of a whole housing payment, then sums those payments
 * over the loan and by calendar year. paymentPartsOf makes the list; summaryOf and yearPartsOf
 * read it by position, entry 0 being payment 1, so it must stay whole and in order.
 */
#include "housing/payment_parts.h"

namespace qx {

PaymentParts& PaymentParts::operator+=(const PaymentParts& other) {
  principalAndInterest += other.principalAndInterest;
  propertyTax += other.propertyTax;
  insurance += other.insurance;
  hoa += other.hoa;
  mortgageInsurance += other.mortgageInsurance;
  return *this;
}

Cents monthlyEscrow(Cents perYear) { return roundedProduct(perYear, Decimal::whole(1), 12); }

std::vector<PaymentParts> paymentPartsOf(const HomeCosts& costs, const InsuranceTermination& termination,
                                         std::span<const Cents> loanPayments) {
  const PaymentParts every{.propertyTax = monthlyEscrow(costs.propertyTaxPerYear),
                           .insurance = monthlyEscrow(costs.insurancePerYear),
                           .hoa = costs.hoaPerMonth};
  const Cents premium = monthlyPremium(costs.mortgageInsurance, costs.loanAmount);
  std::vector<PaymentParts> parts(loanPayments.size(), every);
  for (size_t at = 0; at < parts.size(); ++at) {
    parts[at].principalAndInterest = loanPayments[at];
    // lastCharged counts payments from 1 while at counts from 0: lastCharged 2 charges entries 0
    // and 1, and 0 charges none.
    if (static_cast<int>(at) < termination.lastCharged) parts[at].mortgageInsurance = premium;
  }
  return parts;
}

HousingSummary summaryOf(std::span<const PaymentParts> parts) {
  HousingSummary summary;
  if (parts.empty()) return summary;
  summary.first = parts.front();
  for (size_t at = 0; at < parts.size(); ++at) {
    summary.overLoan += parts[at];
    // A stop needs a charged payment just before it, so a loan that carries no premium from the
    // start reports none.
    const bool stopsHere = at > 0 && parts[at - 1].mortgageInsurance.value != 0 &&
                           parts[at].mortgageInsurance.value == 0;
    if (stopsHere && !summary.insuranceStops) {
      summary.insuranceStops = static_cast<int>(at) + 1;
      summary.afterInsurance = parts[at];
    }
  }
  return summary;
}

std::vector<YearParts> yearPartsOf(std::span<const PaymentParts> parts, int firstMonth, int firstYear) {
  std::vector<YearParts> years;
  for (size_t at = 0; at < parts.size(); ++at) {
    // Counts months from January of firstYear: with month 11 of 2025, entry 1 gives 11 / 12 = 0,
    // still 2025, and entry 2 gives 12 / 12 = 1, so 2026.
    const int year = firstYear + (firstMonth - 1 + static_cast<int>(at)) / 12;
    if (years.empty() || years.back().year != year) years.push_back({.year = year});
    years.back().payments += 1;
    years.back().sum += parts[at];
  }
  return years;
}

}  // namespace qx
