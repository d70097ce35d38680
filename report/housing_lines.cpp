/*
 * Puts the whole monthly payment into rows, one for each part, and into sentences on the mortgage
 * insurance and the loan-to-value. The sentences get a function that words a month, so the same
 * text serves outputs with different month styles; the printout passes its own and then
 * capitalizes the result. Results arrive as payment numbers and become months by counting from the
 * month of the first payment. The helpers read the insurance without testing for it, because
 * housingSentences returns early when it is absent.
 */
#include "report/housing_lines.h"

#include <algorithm>
#include <cctype>

#include "report/printed_text.h"
#include "text/number_text.h"

namespace qx {
namespace {

std::string loanToValuePercent(const Decimal& loanToValue) {
  std::string text;
  appendPlainDecimal(text, loanToValue, kLoanToValuePlaces);
  return text + "%";
}

// The switch has no default, so compilers that warn about unhandled enumerators will point here
// when an end is added. The empty text for notRequired does not reach a sentence, as
// addInsuranceSentences returns before asking for it.
std::string endWords(const InsuranceTermination& insurance) {
  switch (insurance.end) {
    case InsuranceEnd::automaticTermination:
      return "(" + std::to_string(kTerminationPercent) + "% of the original value)";
    case InsuranceEnd::finalTermination:
      return "(the midpoint of the amortization, payment " + std::to_string(insurance.midpoint) + ")";
    case InsuranceEnd::loanRepaid:
      return "(the loan is repaid)";
    case InsuranceEnd::notRequired:
      break;
  }
  return "";
}

void addInsuranceSentences(std::vector<std::string>& sentences, const HousingFigures& housing,
                           PaymentMonth first, MonthWords month) {
  const InsuranceTermination& insurance = *housing.insurance;
  // A premium of zero leaves out every insurance sentence, even the one that says none is
  // required. The loan-to-value sentences still follow, since the caller adds them separately.
  if (housing.monthlyPremium.value == 0) return;
  if (insurance.end == InsuranceEnd::notRequired) {
    sentences.push_back("No mortgage insurance: the loan starts at " + loanToValuePercent(insurance.startLoanToValue) +
                        " of the original value, " + std::to_string(kCancellationPercent) + "% or less");
    return;
  }
  // One number serves twice: as the payment whose month is named, and as the count of premiums
  // paid. With 98 the sentence names the month of payment 98 and says "after 98 payments of".
  const int charged = insurance.lastCharged;
  sentences.push_back("Mortgage insurance ends " + month(monthOfPayment(charged, first)) + " " +
                      endWords(insurance) + ", after " + std::to_string(charged) +
                      (charged == 1 ? " payment of " : " payments of ") + moneyText(housing.monthlyPremium, true));
  if (insurance.cancellationFrom) {
    // True only when the payments made bring the date forward. With cancellation from payment 70,
    // reached at 70 by the payments and at 85 by the schedule, the words are added; if the
    // schedule also reaches it at 70 they are not.
    const bool byPayments =
        insurance.actualCancellation && insurance.actualCancellation->payment == *insurance.cancellationFrom &&
        (!insurance.scheduledCancellation || insurance.scheduledCancellation->payment > *insurance.cancellationFrom);
    sentences.push_back("The borrower may ask to cancel it from " +
                        month(monthOfPayment(*insurance.cancellationFrom, first)) + " (" +
                        std::to_string(kCancellationPercent) + "% of the original value" +
                        (byPayments ? " by the payments made" : "") + ")");
  }
}

// A share that is not reached adds no sentence.
void addReached(std::vector<std::string>& sentences, int percent, const std::optional<ValueShareReached>& reached,
                const char* how, PaymentMonth first, MonthWords month) {
  if (!reached) return;
  sentences.push_back(std::to_string(percent) + "% of the original value " + how + ": after payment " +
                      std::to_string(reached->payment) + ", " + month(monthOfPayment(reached->payment, first)) +
                      " (" + loanToValuePercent(reached->loanToValue) + ")");
}

// Where the payments made reach a share apart from the schedule.
bool apart(const std::optional<ValueShareReached>& scheduled, const std::optional<ValueShareReached>& actual) {
  // Payments that never reach the share have nothing to add, and the same payment number would
  // only repeat the schedule's sentence. Reaching it where the schedule does not counts as apart.
  if (!actual) return false;
  return !scheduled || scheduled->payment != actual->payment;
}

void addLoanToValueSentences(std::vector<std::string>& sentences, const InsuranceTermination& insurance,
                             PaymentMonth first, MonthWords month) {
  sentences.push_back("Loan-to-value at the start: " + loanToValuePercent(insurance.startLoanToValue));
  addReached(sentences, kCancellationPercent, insurance.scheduledCancellation, "by the schedule", first, month);
  if (apart(insurance.scheduledCancellation, insurance.actualCancellation)) {
    addReached(sentences, kCancellationPercent, insurance.actualCancellation, "by the payments made", first, month);
  }
  addReached(sentences, kTerminationPercent, insurance.scheduledTermination, "by the schedule", first, month);
  if (apart(insurance.scheduledTermination, insurance.actualTermination)) {
    addReached(sentences, kTerminationPercent, insurance.actualTermination, "by the payments made", first, month);
  }
}

// The text is taken by value and changed in place, so the caller's own string keeps its case.
std::string capitals(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// Has exactly the signature of MonthWords, so that it can be passed as that function pointer.
std::string monthDigits(PaymentMonth month) { return monthText(month); }

}  // namespace

std::vector<PaymentPartRow> paymentPartRowsOf(const HousingFigures& housing) {
  const HousingSummary& summary = housing.summary;
  std::vector<PaymentPartRow> rows = {{"Principal and interest", summary.first.principalAndInterest,
                                       summary.afterInsurance.principalAndInterest}};
  // Each column pairs a label with a pointer to member, which reads the same part out of three
  // records. The test uses the figure over the loan, not the first payment, so a part that is zero
  // at first but charged later still gets its row.
  for (const NamedPart& column : kPartsBesideTheLoan) {
    if ((summary.overLoan.*column.part).value == 0) continue;
    rows.push_back({column.label, summary.first.*column.part, summary.afterInsurance.*column.part});
  }
  rows.push_back({"Total", summary.first.total(), summary.afterInsurance.total()});
  return rows;
}

std::vector<std::string> housingSentences(const HousingFigures& housing, PaymentMonth firstPayment,
                                          MonthWords month) {
  std::vector<std::string> sentences;
  if (!housing.insurance) return sentences;
  addInsuranceSentences(sentences, housing, firstPayment, month);
  addLoanToValueSentences(sentences, *housing.insurance, firstPayment, month);
  return sentences;
}

std::vector<std::string> housingLines(const HousingFigures& housing, PaymentMonth firstPayment) {
  constexpr size_t kLabelWidth = 36;
  constexpr size_t kFigureWidth = 16;
  // Decides whether there is a second figure column. The heading and the rows must both follow it,
  // or the figures would stand under no heading; the block is 36 + 16 = 52 columns wide without it
  // and 68 with it.
  const std::optional<int> stops = housing.summary.insuranceStops;
  std::string heading;
  appendLeft(heading, "THE WHOLE MONTHLY PAYMENT", kLabelWidth);
  appendRight(heading, "FIRST", kFigureWidth);
  if (stops) appendRight(heading, "FROM " + monthText(monthOfPayment(*stops, firstPayment)), kFigureWidth);
  std::vector<std::string> lines = {heading};
  for (const PaymentPartRow& row : paymentPartRowsOf(housing)) {
    std::string line = "  ";
    appendLeft(line, capitals(row.label), kLabelWidth - 2);
    appendRight(line, moneyText(row.first, false), kFigureWidth);
    if (stops) appendRight(line, moneyText(row.afterInsurance, false), kFigureWidth);
    lines.push_back(line);
  }
  // Each sentence is wrapped on its own, so it starts at the left edge and only its continuation
  // lines are indented.
  for (const std::string& sentence : housingSentences(housing, firstPayment, monthDigits)) {
    for (std::string& line : wrappedLines(capitals(sentence))) lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace qx
