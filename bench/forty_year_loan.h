#pragma once

#include "schedule/loan_terms.h"

namespace qx {

// The longest schedule the suite prints: 40 years of monthly payments,
// 100,000 at 12% with a tax rate of 22%.
inline const LoanTerms kFortyYearLoan{.taxRate = {22, 2},
                                      .loanAmount = Decimal::whole(100000),
                                      .annualRate = {12, 2},
                                      .termYears = 40,
                                      .firstMonth = 1,
                                      .firstYear = 1990};

}  // namespace qx
