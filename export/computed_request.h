#pragma once

#include <variant>

#include "loan/loan_request.h"
#include "schedule/computed_loan.h"

namespace qx {

// A loan request computed once, in the arithmetic it asks for: what every
// writer, page, chart and report of it is handed.
using ComputedLoan = std::variant<ComputedLoanOf<SinglePrecision>, ComputedLoanOf<ExactCents>>;

// The request's loan, its level payment as its kind's printer program
// computes it.
ComputedLoan computeRequest(const LoanRequest& request);

// body(loan) with the loan as its own arithmetic's ComputedLoanOf<A>.
template <class Body>
decltype(auto) withComputedLoan(const ComputedLoan& loan, Body&& body) {
  return std::visit(std::forward<Body>(body), loan);
}

}  // namespace qx
