#pragma once

#include <memory>
#include <variant>

#include "loan/loan_request.h"
#include "schedule/computed_loan.h"

namespace qx {

// A loan request computed once, in the arithmetic it asks for: what every
// writer, page, chart and report of it is handed. Held on the heap, so
// that its tables are built where they stay and never copied.
using ComputedLoan = std::variant<std::unique_ptr<const ComputedLoanOf<SinglePrecision>>,
                                  std::unique_ptr<const ComputedLoanOf<ExactCents>>>;

// The request's loan, its level payment as its kind's printer program
// computes it.
ComputedLoan computeRequest(const LoanRequest& request);

// body(loan) with the loan as its own arithmetic's ComputedLoanOf<A>.
template <class Body>
decltype(auto) withComputedLoan(const ComputedLoan& loan, Body&& body) {
  return std::visit([&](const auto& held) -> decltype(auto) { return body(*held); }, loan);
}

}  // namespace qx
