#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "client_report/client_report.h"
#include "chart/cost_chart.h"
#include "housing/payment_parts.h"
#include "loan/loan_request.h"
#include "schedule/computed_loan.h"

namespace qx {

// Offers of one loan side by side: each a set of the loan's answers over
// the answers they share, computed once in exact cents with its cost of
// credit, then the columns a borrower compares them by. Pure; any thread.

inline constexpr size_t kLeastOffers = 2;
inline constexpr size_t kMostOffers = kMostCostLines;
// An offer's label names its column: short, and plain text.
inline constexpr size_t kMostLabelBytes = 40;

// One offer as given: its label (empty for "Offer N") and its answers.
struct OfferAnswers {
  std::string label;
  LoanAnswers answers;
};

// Why an offer, or the comparison, is refused: the offer whose own answer
// is at fault (from 1), or 0 for an answer the offers share (told once) and
// for the comparison as a whole; and the refusal.
struct OfferRefusal {
  size_t offer = 0;
  bool ownAnswer = false;
  Refusal refusal;
};
using OfferRefusals = std::vector<OfferRefusal>;

// An offer read and computed: as agreed, in exact cents, with its cost of
// credit (a closing a month before the first payment where none is given).
struct ComparedOffer {
  std::string label;
  LoanRequest request;
  std::unique_ptr<const ComputedLoanOf<ExactCents>> loan;
};

// Reads each offer's answers over `common`, as the schedule reads a loan's;
// every refusal of every offer. Two to four offers; a what-if (extra,
// extra-from, lump, a chosen payment) is not compared.
Result<std::vector<ComparedOffer>, OfferRefusals> readOffers(const LoanAnswers& common,
                                                             std::span<const OfferAnswers> offers);

// What an offer comes to, in the order of its column.
struct OfferFigures {
  std::string label;
  Decimal rate;  // the note rate, a decimal fraction
  float years = 0;
  Decimal points;
  Cents fees{};
  PaymentParts firstPayment{};  // the whole first payment (the loan's own parts without the home's answers)
  std::optional<Quad> apr;      // percent
  Cents atClosing{};            // points and fees
  Cents prepaidInterest{};
  Cents fiveYearTotalPaid{};
  Cents fiveYearPrincipalPaid{};
  Cents totalInterest{};         // scheduled over the loan
  Decimal totalInterestPercent;  // with the prepaid interest
  // What the offer has cost to date: points and fees, then after each
  // payment its principal, interest and mortgage insurance added.
  std::vector<Cents> paidToDate;
  // Against the offer of least up-front cost: the first payment after which
  // this one has cost no more to date. Nothing for that offer itself, for
  // one that costs no more up front, and for one that never comes back.
  std::optional<int> breakEven;
  bool breaksEvenNever = false;
};

struct OfferComparison {
  std::vector<OfferFigures> offers;
  size_t leastUpFront = 0;  // the offer of least points and fees, the first of equals
  PaymentMonth firstPayment;  // of the first offer; the chart counts every line from it
  ScheduleAddress borrower;   // of the first offer
};

OfferComparison compareOffers(std::span<const ComparedOffer> offers);

// The columns as a table for the page, the PDF and the text: a row per
// measure, a column per offer.
ReportTable offerTableOf(const OfferComparison& comparison);
// The chart of what each offer has cost to date.
CostChartSeries costChartOf(const OfferComparison& comparison);
// The notes under the table: what the break-even and the APR mean.
std::vector<std::string> offerNotesOf(const OfferComparison& comparison);

}  // namespace qx
