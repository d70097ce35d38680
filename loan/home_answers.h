#pragma once

#include <optional>

#include "exact/cents.h"
#include "housing/home_costs.h"
#include "loan/loan_fields.h"
#include "loan/refusal.h"
#include "status/result.h"

namespace qx {

// The answers of the whole monthly payment (home-price to pmi-monthly),
// read as people write them and checked by the housing rules together
// with the loan's amount. Pure; callable from any thread.

// The loan's amount answer as the reading took it: given and accepted, or
// not (then the amount's own refusal, or its absence, has been told).
struct AmountAnswer {
  std::optional<Cents> amount;
  bool refused = false;
};

// The costs, or every refusal, each at its field in the words of every
// surface; `answers` holds at least one home answer.
Result<HomeCosts, Refusals> readHomeCosts(const LoanAnswers& answers, AmountAnswer amount);

}  // namespace qx
