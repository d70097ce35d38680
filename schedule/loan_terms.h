#pragma once

#include <string_view>
#include <utility>

#include "exact/decimal.h"
#include "schedule/scenario.h"

namespace qx {

enum class LoanKind { conventional, balloon };

// The money and rate answers as they were typed, exactly: what exact
// arithmetic computes from. Single precision never reads them.
struct TypedDecimals {
  Decimal taxRate;
  Decimal loanAmount;
  Decimal annualRate;
  Decimal paymentRate;
  Decimal monthlyPayment;  // typed, or the exact computed payment
};

// The answers of the terms dialog. Fields a program's dialog never asks for
// keep their zero.
struct LoanTerms {
  LoanKind kind = LoanKind::conventional;
  float taxRate = 0;     // decimal fraction; 0 switches the tax projection off
  float loanAmount = 0;
  float annualRate = 0;  // the rate the table is built at (the balloon rate for a balloon)
  float termYears = 0;   // the years the table covers (years to the balloon for a balloon)
  bool paymentComputed = false;
  float paymentRate = 0;
  float amortizationYears = 0;
  float monthlyPayment = 0;  // balloon only: computed in the dialog, or typed
  float firstMonth = 0;      // 1 = January
  float firstYear = 0;
  TypedDecimals typed;
  // Extra payments or a chosen payment; computed in exact arithmetic only.
  Scenario scenario;
};

// Where each answer kept as typed keeps its decimal.
inline constexpr std::pair<float LoanTerms::*, Decimal TypedDecimals::*> kTypedSlots[] = {
    {&LoanTerms::taxRate, &TypedDecimals::taxRate},
    {&LoanTerms::loanAmount, &TypedDecimals::loanAmount},
    {&LoanTerms::annualRate, &TypedDecimals::annualRate},
    {&LoanTerms::paymentRate, &TypedDecimals::paymentRate},
    {&LoanTerms::monthlyPayment, &TypedDecimals::monthlyPayment},
};

// The month of the first payment.
PaymentMonth firstPaymentMonth(const LoanTerms& terms);

// Keeps `reply`, the accepted text of the answer that filled `answer`, as the
// exact decimal of that answer; answers that exact arithmetic takes as they
// are (years, months) keep nothing.
void recordTypedAnswer(LoanTerms& terms, float LoanTerms::*answer, std::string_view reply);

}  // namespace qx
