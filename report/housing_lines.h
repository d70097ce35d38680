#pragma once

#include <string>
#include <vector>

#include "exact/cents.h"
#include "housing/housing_figures.h"
#include "schedule/computed_loan.h"
#include "schedule/scenario.h"

namespace qx {

// The whole monthly payment in words and rows, written once for the
// printout, the page and the client report: each gives the month in its
// own style ("08-2031" on paper, "August 2031" on a page).
using MonthWords = std::string (*)(PaymentMonth);

// One part of the whole monthly payment: in the first payment, and in the
// first payment without mortgage insurance when a later one stops it.
struct PaymentPartRow {
  std::string label;  // "Principal and interest", "Total"
  Cents first{};
  Cents afterInsurance{};
};

// Principal and interest, then each other part that some payment carries,
// then the total.
std::vector<PaymentPartRow> paymentPartRowsOf(const HousingFigures& housing);

// The sentences on the mortgage insurance (what ends it and when; the
// month the borrower may ask to cancel it) and on the loan-to-value (at
// the start, and where each threshold is first reached). None for a loan
// without a home value.
std::vector<std::string> housingSentences(const HousingFigures& housing, PaymentMonth firstPayment, MonthWords month);

// The printout's block: the parts in columns, then the sentences in
// capitals. None without the home's answers.
std::vector<std::string> housingLines(const HousingFigures& housing, PaymentMonth firstPayment);
template <class A>
std::vector<std::string> housingLinesOf(const ComputedLoanOf<A>& loan) {
  if (!loan.housing) return {};
  return housingLines(*loan.housing, firstPaymentMonth(loan.terms));
}

}  // namespace qx
