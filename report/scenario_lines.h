#pragma once

#include <string>
#include <vector>

#include "schedule/computed_loan.h"
#include "schedule/loan_outcome.h"
#include "schedule/scenario.h"

namespace qx {

// The plain lines that stand before a scenario's schedule: the chosen
// payment and the extra payments, then what they save, as
// "PAID OFF 06-2049 INSTEAD OF 12-2056: 90 PAYMENTS AND $123,456.78 OF
// INTEREST SAVED". Written once for every output that shows a scenario.
std::vector<std::string> scenarioLines(const Scenario& scenario, PaymentMonth firstPayment,
                                       const ScenarioSavings& savings);
// The same for a computed loan; none when it holds no scenario.
template <class A>
std::vector<std::string> scenarioLinesOf(const ComputedLoanOf<A>& loan) {
  if (!loan.hasScenario()) return {};
  return scenarioLines(loan.terms.scenario, firstPaymentMonth(loan.terms), loan.savings());
}

}  // namespace qx
