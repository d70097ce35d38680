#include "schedule/loan_terms.h"

namespace qx {

PaymentMonth firstPaymentMonth(const LoanTerms& terms) {
  return {static_cast<int>(terms.firstMonth), static_cast<int>(terms.firstYear)};
}

}  // namespace qx
