#include "schedule/loan_terms.h"

#include <optional>

namespace qx {

void recordTypedAnswer(LoanTerms& terms, float LoanTerms::*answer, std::string_view reply) {
  for (const auto& [field, slot] : kTypedSlots) {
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
