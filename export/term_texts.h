#pragma once

#include <string>

#include "schedule/computed_loan.h"

namespace qx {

// A loan's answers as the texts its arithmetic computed with: what the
// JSON terms echo and what the page and the report show, written once.
struct TermTexts {
  // The answers as plain decimals as computed with: the float the office
  // machine read, shortest ("0.12", "100000"), or the decimal typed, to
  // Decimal::kMaxScale places (the amount: its whole cents).
  std::string amount;
  std::string rate;
  std::string tax;
  std::string paymentRate;
  // Money with two places ("100000.00"): the amount, and the level payment
  // the table is built with (a balloon's, typed or computed).
  std::string amountFigure;
  std::string payment;
};

template <class A>
TermTexts termTextsOf(const ComputedLoanOf<A>& loan);

}  // namespace qx
