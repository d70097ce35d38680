/*
 * Turns a computed cost of credit into text: a list of named figures, one sentence that judges a
 * disclosed APR, and the printout block that sets both in capitals. The block takes its wording
 * from the same two functions that are open to other outputs, so a change of words there reaches
 * the paper too. The amounts arrive already computed; this code adds the points to the fees, turns
 * signs around for the wording and otherwise only formats.
 */
#include "report/credit_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "report/printed_text.h"
#include "text/number_text.h"

namespace qx {
namespace {

std::string dollars(Cents amount) { return moneyText(amount, true); }

// A scale below zero is raised to 0, so that the number of places asked for is never negative.
std::string decimalText(Decimal value) {
  std::string text;
  const Decimal plain = normalized(value);
  appendPlainDecimal(text, plain, std::max(plain.scale, 0));
  return text;
}

std::string daysText(int64_t days) { return std::to_string(days) + (days == 1 ? " day" : " days"); }

// The sign of the days picks the wording, and zero counts as a charge. A credit has both signs
// turned around so that it prints as a positive figure: -3 days and -4500 cents become "3 days"
// and an amount of 4500 cents.
CreditFigure prepaidFigure(const CostOfCredit& cost) {
  const PrepaidInterest& prepaid = cost.prepaidInterest;
  if (prepaid.days >= 0) {
    return {"Prepaid interest", dollars(prepaid.amount),
            daysText(prepaid.days) + " at " + dollars(prepaid.perDay) + " a day, from the closing on " +
                dateInWords(prepaid.from) + " to " + dateInWords(prepaid.to) +
                ", when the first payment's interest starts."};
  }
  return {"Interest credit", dollars(Cents{-prepaid.amount.value}),
          daysText(-prepaid.days) + " at " + dollars(prepaid.perDay) + " a day: the closing on " +
              dateInWords(prepaid.from) + " comes after the first payment's interest starts, on " +
              dateInWords(prepaid.to) + "."};
}

// Two fields share a name: cost.points is the money, cost.terms.points the percent of the loan it
// stands for.
CreditFigure closingFigure(const CostOfCredit& cost) {
  return {"Points and fees", dollars(cost.points + cost.terms.fees),
          decimalText(cost.terms.points) + "% of the loan in points (" + dollars(cost.points) + ") and " +
              dollars(cost.terms.fees) + " of fees, paid at closing: part of the finance charge."};
}

// The parameter is an unsigned char because toupper is undefined for the negative values a plain
// char can hold.
std::string capitals(std::string text) {
  std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// How far the disclosed APR is from the computed one: "0.001 points below".
std::string differenceText(Quad difference) {
  const Quad size = difference < 0 ? -difference : difference;
  std::string text;
  appendPlainDecimal(text, roundedPercent(size, kDisclosedPercentPlaces), kDisclosedPercentPlaces);
  // The test is on the rounded text, so a difference of 0.0004 reads as the same rather than as
  // "0.000 points above". The literal has three places and has to change along with
  // kDisclosedPercentPlaces.
  if (text == "0.000") return "the same to three places";
  return text + " points " + (difference < 0 ? "below" : "above");
}

std::string toleranceText(const ToleranceCheck& rate, const TransactionShape& shape) {
  // 0.125 has an exact binary form, so a tolerance of exactly 1/8 is not taken for the wider one
  // by rounding.
  if (rate.tolerance > static_cast<Quad>(0.125)) {
    std::string features;
    for (const auto& [present, words] : {std::pair{shape.multipleAdvances, "multiple advances"},
                                         std::pair{shape.irregularPeriods, "irregular payment periods"},
                                         std::pair{shape.irregularAmounts, "irregular payment amounts"}}) {
      // Features are joined in the order of the list above: irregular periods and amounts together
      // give "irregular payment periods, irregular payment amounts".
      if (present) features += (features.empty() ? "" : ", ") + std::string(words);
    }
    return "1/4 of a point (" + features + ")";
  }
  return "1/8 of a point";
}

}  // namespace

std::string disclosedPercentText(Quad percent) { return decimalText(disclosedPercent(percent)) + "%"; }

std::vector<CreditFigure> creditFiguresOf(const CostOfCredit& cost) {
  // Without an APR the row keeps its place, with "none" as its value and the reason for the
  // failure as its meaning, so the list has the same rows either way.
  const CreditFigure apr =
      cost.apr ? CreditFigure{"Annual Percentage Rate (APR)", disclosedPercentText(cost.apr->percent),
                              "Your costs over the loan term expressed as a rate. This is not your interest rate."}
               : CreditFigure{"Annual Percentage Rate (APR)", "none", std::string(reasonOf(cost.aprFailure.kind))};
  return {
      {"In 5 Years: total paid", dollars(cost.inFiveYears.totalPaid),
       "Total you will have paid in principal, interest, mortgage insurance, and loan costs."},
      {"In 5 Years: principal paid off", dollars(cost.inFiveYears.principalPaid),
       "Principal you will have paid off."},
      apr,
      {"Total Interest Percentage (TIP)", decimalText(cost.totalInterestPercent) + "%",
       "The total amount of interest that you will pay over the loan term as a percentage of your loan amount."},
      {"Finance Charge", dollars(cost.financeCharge), "The dollar amount the loan will cost you."},
      {"Amount Financed", dollars(cost.amountFinanced),
       "The loan amount available after paying your upfront finance charge."},
      {"Total of Payments", dollars(cost.totalOfPayments),
       "Total you will have paid after you make all payments of principal, interest, mortgage insurance, and "
       "loan costs, as scheduled."},
      prepaidFigure(cost),
      closingFigure(cost),
  };
}

std::string disclosedAprSentence(const CostOfCredit& cost) {
  if (!cost.disclosed) return "";
  const DisclosedAprCheck& check = *cost.disclosed;
  std::string sentence = "The disclosed APR of " + decimalText(check.disclosed) + "% is ";
  const std::string difference = differenceText(check.rate.difference);
  if (check.rate.accurate) {
    return sentence + "accurate: " + difference + ", within " + toleranceText(check.rate, cost.shape);
  }
  // The rate alone has already failed its tolerance here, so accurate() can be true only by way of
  // the mortgage check. The dereference below relies on that.
  if (check.accurate()) {
    const MortgageAprCheck& mortgage = *check.mortgage;
    return sentence + "accurate by its finance charge: " + difference + ", beyond " +
           toleranceText(check.rate, cost.shape) + ", but the disclosed finance charge is within its tolerance and " +
           (mortgage.resultsFromCharge ? "the APR results from it (" : "the APR is closer than the one of it (") +
           disclosedPercentText(mortgage.aprOfDisclosedCharge) + ")";
  }
  return sentence + "not accurate: " + difference + ", beyond " + toleranceText(check.rate, cost.shape);
}

std::vector<std::string> creditLines(const CostOfCredit& cost) {
  constexpr size_t kLabelWidth = 48;
  constexpr size_t kFigureWidth = 16;
  std::vector<std::string> lines = {"THE COST OF CREDIT, CLOSING ON " + dateText(cost.terms.closingDate)};
  for (const CreditFigure& figure : creditFiguresOf(cost)) {
    std::string line = "  ";
    // The indent of two counts as part of the label column, so the figures end at column 48 + 16 =
    // 64.
    appendLeft(line, capitals(figure.name), kLabelWidth - 2);
    appendRight(line, figure.value, kFigureWidth);
    lines.push_back(line);
  }
  // An empty sentence wraps to no lines, so a loan without a disclosed APR needs no test here. The
  // wrapped lines own their text and can be moved out.
  for (std::string& line : wrappedLines(capitals(disclosedAprSentence(cost)))) lines.push_back(std::move(line));
  return lines;
}

}  // namespace qx
