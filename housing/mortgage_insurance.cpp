#include "housing/mortgage_insurance.h"

#include <algorithm>
#include <array>
#include <limits>

namespace qx {
namespace {

using Wide = __int128;

// Whether `balance` is at or below `percent`% of `value`, exactly.
bool atOrBelow(Cents balance, Cents value, int percent) {
  return Wide{balance.value} * 100 <= Wide{value.value} * percent;
}

// The first payment after which the balance is at or below `percent`% of
// the original value.
std::optional<ValueShareReached> firstReaching(std::span<const Cents> balances, Cents value, int percent) {
  for (size_t at = 0; at < balances.size(); ++at) {
    if (atOrBelow(balances[at], value, percent)) {
      return ValueShareReached{static_cast<int>(at) + 1, balances[at], loanToValue(balances[at], value)};
    }
  }
  return std::nullopt;
}

// One way the insurance may end, and the last payment it leaves charged:
// nothing for a way that never comes within the balances given.
struct EndCandidate {
  InsuranceEnd end;
  std::optional<int> lastCharged;
  int chargedUntil() const { return lastCharged.value_or(std::numeric_limits<int>::max()); }
};

// The earliest of the ways; on a tie the one named first. The loan's last
// payment always comes, so one way always does.
EndCandidate earliestEnd(const InsuranceTermination& found, int paymentsMade) {
  const std::optional<ValueShareReached>& termination = found.scheduledTermination;
  const std::array<EndCandidate, 3> candidates = {{
      {.end = InsuranceEnd::automaticTermination,
       .lastCharged = termination ? std::optional(termination->payment) : std::nullopt},
      {.end = InsuranceEnd::finalTermination,
       .lastCharged = found.midpoint > 0 ? std::optional(found.midpoint) : std::nullopt},
      {.end = InsuranceEnd::loanRepaid, .lastCharged = paymentsMade},
  }};
  return *std::ranges::min_element(candidates, {}, &EndCandidate::chargedUntil);
}

// The earlier of the two payments that reach 80%.
std::optional<int> firstCancellation(const InsuranceTermination& found) {
  std::optional<int> first;
  for (const std::optional<ValueShareReached>& reached : {found.scheduledCancellation, found.actualCancellation}) {
    if (reached && (!first || reached->payment < *first)) first = reached->payment;
  }
  return first;
}

}  // namespace

Cents monthlyPremium(const InsurancePremium& premium, Cents originalAmount) {
  switch (premium.basis) {
    case InsurancePremium::Basis::yearlyRate:
      return roundedProduct(originalAmount, premium.yearlyRate, 12);
    case InsurancePremium::Basis::monthlyAmount:
      return premium.monthlyAmount;
    case InsurancePremium::Basis::none:
      break;
  }
  return Cents{};
}

Decimal loanToValue(Cents balance, Cents value) {
  const Wide scaled = Wide{balance.value} * 100 * powerOfTen128(kLoanToValuePlaces);
  return Decimal{roundedQuotient(scaled, value.value), kLoanToValuePlaces};
}

InsuranceTermination insuranceTerminationOf(const InsuredLoan& loan) {
  InsuranceTermination found;
  found.startLoanToValue = loanToValue(loan.originalAmount, loan.originalValue);
  found.midpoint = (std::max(loan.amortizationPayments, 0) + 1) / 2;
  if (atOrBelow(loan.originalAmount, loan.originalValue, kCancellationPercent)) return found;
  found.scheduledCancellation = firstReaching(loan.scheduled, loan.originalValue, kCancellationPercent);
  found.actualCancellation = firstReaching(loan.actual, loan.originalValue, kCancellationPercent);
  found.scheduledTermination = firstReaching(loan.scheduled, loan.originalValue, kTerminationPercent);
  found.actualTermination = firstReaching(loan.actual, loan.originalValue, kTerminationPercent);
  const EndCandidate end = earliestEnd(found, static_cast<int>(loan.actual.size()));
  found.end = end.end;
  found.lastCharged = *end.lastCharged;
  const std::optional<int> cancellation = firstCancellation(found);
  if (cancellation && *cancellation < found.lastCharged) found.cancellationFrom = cancellation;
  return found;
}

}  // namespace qx
