#pragma once

#include <string>
#include <vector>

#include "credit/cost_of_credit.h"
#include "schedule/computed_loan.h"

namespace qx {

// The cost of credit in words, written once for the printout, the page
// and the client report: each figure named as the Loan Estimate and the
// Closing Disclosure name it, with a line of what it means.
struct CreditFigure {
  std::string name;     // "Annual Percentage Rate (APR)"
  std::string value;    // "4.341%", "$122,230.74"
  std::string meaning;  // "Your costs over the loan term expressed as a rate. ..."
};

// In 5 years, the APR, the total interest percentage, the finance charge,
// the amount financed, the total of payments, then what is paid at closing.
std::vector<CreditFigure> creditFiguresOf(const CostOfCredit& cost);

// A disclosed APR's check in a sentence: "The disclosed APR of 4.34% is
// accurate: 0.001 points below, within 1/4 of a point (irregular payment
// amounts)". Empty without a disclosed APR.
std::string disclosedAprSentence(const CostOfCredit& cost);

// "4.341%": a percent as the Loan Estimate shows it, to 3 places, halves
// up, trailing zeros dropped.
std::string disclosedPercentText(Quad percent);

// The printout's block: the closing, each figure in columns, the
// disclosed APR's check, in capitals. None without the closing's answers.
std::vector<std::string> creditLines(const CostOfCredit& cost);
template <class A>
std::vector<std::string> creditLinesOf(const ComputedLoanOf<A>& loan) {
  if (!loan.credit) return {};
  return creditLines(*loan.credit);
}

}  // namespace qx
