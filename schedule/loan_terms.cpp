#include "schedule/loan_terms.h"

#include <array>
#include <optional>
#include <utility>

namespace qx {

void recordTypedAnswer(LoanTerms& terms, float LoanTerms::*answer, std::string_view reply) {
  const std::array<std::pair<float LoanTerms::*, Decimal TypedDecimals::*>, 5> slots = {{
      {&LoanTerms::taxRate, &TypedDecimals::taxRate},
      {&LoanTerms::loanAmount, &TypedDecimals::loanAmount},
      {&LoanTerms::annualRate, &TypedDecimals::annualRate},
      {&LoanTerms::paymentRate, &TypedDecimals::paymentRate},
      {&LoanTerms::monthlyPayment, &TypedDecimals::monthlyPayment},
  }};
  for (const auto& [field, slot] : slots) {
    if (field != answer) continue;
    // A reply the float reading took is one number, so it reads as a decimal.
    terms.typed.*slot = parseDecimal(reply).value_or(Decimal{});
    return;
  }
}

PaymentMonth firstPaymentMonth(const LoanTerms& terms) {
  return {static_cast<int>(terms.firstMonth), static_cast<int>(terms.firstYear)};
}

}  // namespace qx
