/*
 * Words a scenario in capitals for printing: the chosen payment, the monthly extra, each lump sum
 * and the prepayment speed, each only when given, then a closing line on the savings that is
 * written in every case. The payoff months and savings come ready from ScenarioSavings.
 */
#include "report/scenario_lines.h"

#include <algorithm>

#include "text/number_text.h"

namespace qx {

std::vector<std::string> scenarioLines(const Scenario& scenario, PaymentMonth firstPayment,
                                       const ScenarioSavings& savings) {
  std::vector<std::string> lines;
  if (scenario.chosenPayment) {
    lines.push_back("A MONTHLY PAYMENT OF " + moneyText(*scenario.chosenPayment, true) + " INSTEAD OF " +
                    moneyText(savings.agreedPayment, true));
  }
  // An extra without a starting month of its own runs from the first payment.
  if (scenario.monthlyExtra.value != 0) {
    lines.push_back(moneyText(scenario.monthlyExtra, true) + " OF EXTRA PRINCIPAL WITH EVERY PAYMENT FROM " +
                    monthText(scenario.extraFrom.value_or(firstPayment)));
  }
  for (const LumpSum& lump : scenario.lumps) {
    // A lump due after the loan is paid off is never paid: said, not listed as paid.
    const bool needed = paidByThen(lump.month, firstPayment, savings.scenario.payments);
    lines.push_back(moneyText(lump.amount, true) + (needed ? " OF EXTRA PRINCIPAL WITH THE PAYMENT OF " : " FOR ") +
                    monthText(lump.month) + (needed ? "" : ": NOT NEEDED, PAID OFF " + monthText(savings.scenario.payoff)));
  }
  if (scenario.prepayment.given()) {
    // Any measure other than cpr is worded as PSA, so a third one would need its own case here.
    const bool cpr = scenario.prepayment.measure == PrepaymentSpeed::Measure::cpr;
    const Decimal percent = normalized(percentOf(scenario.prepayment.rate));
    std::string line = "PREPAID AT ";
    appendPlainDecimal(line, percent, std::max(percent.scale, 0));
    lines.push_back(line + "% " + (cpr ? "CPR" : "PSA") + " OF THE BALANCE LEFT EACH MONTH");
  }
  // Only exactly 1 takes the singular; a scenario that saves nothing reads "0 PAYMENTS AND".
  const int saved = savings.paymentsSaved();
  lines.push_back("PAID OFF " + monthText(savings.scenario.payoff) + " INSTEAD OF " +
                  monthText(savings.agreed.payoff) + ": " + std::to_string(saved) +
                  (saved == 1 ? " PAYMENT AND " : " PAYMENTS AND ") + moneyText(savings.interestSaved(), true) +
                  " OF INTEREST SAVED");
  return lines;
}

}  // namespace qx
