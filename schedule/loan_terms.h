#pragma once

namespace qx {

enum class LoanKind { conventional, balloon };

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
};

}  // namespace qx
