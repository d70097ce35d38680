#pragma once

#include <string>
#include <vector>

#include "schedule/computed_loan.h"

namespace qx {

// The plain lines on a loan that changes, printed after the payment count
// as the lines of a scenario are: its adjustable rate and the path it takes,
// its years of interest alone, its biweekly payments or recast; each step of
// rate and payment from the payment it starts at; the highest payment it
// can come to; the interest it comes to; and where its payments fall short
// of their interest. Lines of at most 80 columns. Written once for every
// output that shows them; none for a loan that does not change.
std::vector<std::string> changeLines(const ComputedLoanOf<ExactCents>& loan);
template <class A>
std::vector<std::string> changeLinesOf(const ComputedLoanOf<A>& loan) {
  if constexpr (A::kind == Arithmetic::exact) {
    if (loan.changes()) return changeLines(loan);
  }
  return {};
}

// The words of each rate path: "along the index given", "the worst case:
// each change up by its cap", "the best case: each change down to the floor".
std::string ratePathWords(RatePath path);

// A rate as the schedule shows it, with three places at least: "5.000%",
// "6.4375%".
std::string rateText(Decimal rate);

}  // namespace qx
