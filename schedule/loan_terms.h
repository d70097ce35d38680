#pragma once

#include <optional>

#include "credit/credit_terms.h"
#include "exact/decimal.h"
#include "housing/home_costs.h"
#include "schedule/scenario.h"

namespace qx {

enum class LoanKind { conventional, balloon };

// The answers of a loan. Money and rates are kept once, as they were typed
// and accepted (the exact decimal); each arithmetic derives its figures
// from them in one place (figuresOf in schedule/arithmetics.h). Years and
// months are counts that both arithmetics take as they are. Fields a
// program's dialog never asks for keep their zero.
struct LoanTerms {
  LoanKind kind = LoanKind::conventional;
  Decimal taxRate;     // decimal fraction; 0 switches the tax projection off
  Decimal loanAmount;
  Decimal annualRate;  // the rate the table is built at (the balloon rate for a balloon)
  float termYears = 0;  // the years the table covers (years to the balloon for a balloon)
  // A balloon's payment is computed from paymentRate over amortizationYears,
  // or typed as monthlyPayment.
  bool paymentComputed = false;
  Decimal paymentRate;
  float amortizationYears = 0;
  Decimal monthlyPayment;
  float firstMonth = 0;  // 1 = January
  float firstYear = 0;
  // Extra payments or a chosen payment; computed in exact arithmetic only.
  Scenario scenario;
  // The costs of owning beside the loan, checked; nothing when none was
  // asked about. Computed in exact arithmetic only.
  std::optional<HomeCosts> home;
  // The closing, points and fees the cost of credit is computed from;
  // nothing when it is not asked for. Exact arithmetic only.
  std::optional<CreditTerms> credit;
};

// The month of the first payment.
PaymentMonth firstPaymentMonth(const LoanTerms& terms);

}  // namespace qx
