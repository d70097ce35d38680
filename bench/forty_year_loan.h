#pragma once

#include "schedule/loan_terms.h"

namespace qx {

// The longest schedule the suite prints: 40 years of monthly payments.
inline constexpr LoanTerms kFortyYearLoan{.taxRate = 0.22f,
                                          .loanAmount = 100000,
                                          .annualRate = 0.12f,
                                          .termYears = 40,
                                          .firstMonth = 1,
                                          .firstYear = 1990};

}  // namespace qx
