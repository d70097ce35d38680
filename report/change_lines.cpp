/*
 * Words the lines that tell how the rate and payment of a changing loan move. changeLines sets the
 * order: the terms of an adjustable loan, the payment rhythm, a row for each change, the highest
 * payment, the total interest and, if payments fall short of their interest, a warning. The
 * helpers append to its list or give back one piece of text. Payment numbers become dates through
 * the loan's own calendar.
 */
#include "report/change_lines.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "text/number_text.h"

namespace qx {
namespace {

std::string upper(std::string text) {
  // toupper is undefined for a negative char, hence the unsigned parameter.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string yearsText(float years) {
  // Rounding to whole months first takes off the float's noise. 2.5 years are 30 months, then 3000
  // / 12 = 250 hundredths, printed 2.5; 12 months come to 1 and print YEAR.
  const Decimal months{std::lround(static_cast<double>(years) * 12), 0};
  // Years as the answer gave them: 5, or 2.5.
  const Decimal whole = normalized(Decimal{months.mantissa * 100 / 12, 2});
  std::string text;
  appendPlainDecimal(text, whole, std::max(whole.scale, 0));
  return text + (whole == Decimal::whole(1) ? " YEAR" : " YEARS");
}

void addAdjustableLines(std::vector<std::string>& lines, const LoanTerms& terms) {
  lines.push_back("ADJUSTABLE RATE: " + rateText(exactRate(terms.annualRate)) + " FOR " + yearsText(terms.fixedYears) +
                  ", THEN A CHANGE EVERY " + std::to_string(std::lround(terms.adjustMonths)) + " MONTHS");
  // Indexed by the value of terms.rounding, so the words must stay in the order of that enum, and
  // a new value needs words here.
  constexpr const char* kRoundings[] = {"TO THE NEAREST", "UP TO THE NEXT", "DOWN TO THE NEXT"};
  lines.push_back("  TO THE INDEX + " + rateText(exactRate(terms.margin)) + ", ROUNDED " +
                  kRoundings[static_cast<int>(terms.rounding)] + " 1/8 POINT");
  lines.push_back("  CAPS " + rateText(exactRate(terms.firstCap)) + " FIRST, " +
                  rateText(exactRate(terms.periodicCap)) + " LATER, " + rateText(exactRate(terms.lifetimeCap)) +
                  " LIFETIME; FLOOR " + rateText(exactRate(terms.rateFloor)));
  lines.push_back("  RATE PATH: " + upper(ratePathWords(terms.ratePath)));
}

void addPaymentLines(std::vector<std::string>& lines, const LoanTerms& terms, const PaymentCalendar& calendar) {
  if (terms.interestOnlyYears > 0) {
    lines.push_back("INTEREST ALONE FOR " + yearsText(terms.interestOnlyYears) + ", THEN LEVEL PAYMENTS");
  }
  const std::string from = " FROM " + calendar.dateTextOf(1);
  // Another frequency than these two gets no line of its own.
  if (terms.frequency == PaymentFrequency::biweekly) {
    lines.push_back("BIWEEKLY: A PAYMENT EVERY 14 DAYS" + from + ", INTEREST AT THE RATE / 26");
  } else if (terms.frequency == PaymentFrequency::acceleratedBiweekly) {
    lines.push_back("ACCELERATED BIWEEKLY: HALF THE MONTHLY PAYMENT EVERY 14 DAYS" + from);
    lines.push_back("  INTEREST AT THE RATE / 26");
  }
  if (terms.prepay == Prepayment::recast) lines.push_back("EXTRA PRINCIPAL RECASTS THE PAYMENT TO THE SAME END");
}

// "  FROM PAYMENT  61  01-2031     5.000%     $1,122.64"
std::string stepLine(const PaymentChange& change, const PaymentCalendar& calendar) {
  std::string number = std::to_string(change.fromPayment);
  // The length is tested before the subtraction because size() is unsigned: 4 - 5 would wrap to a
  // huge count. 61 gets two blanks; a text wider than its column is kept whole and shifts the rest
  // of the row.
  number.insert(0, number.size() < 4 ? 4 - number.size() : 0, ' ');
  std::string rate = rateText(change.rate);
  rate.insert(0, rate.size() < 9 ? 9 - rate.size() : 0, ' ');
  std::string payment = moneyText(change.payment, true);
  payment.insert(0, payment.size() < 14 ? 14 - payment.size() : 0, ' ');
  std::string date = calendar.dateTextOf(change.fromPayment);
  // resize would cut a longer date, so the width is at least the date's own.
  date.resize(std::max<size_t>(date.size(), 10), ' ');
  return "  FROM PAYMENT " + number + "  " + date + rate + payment;
}

}  // namespace

std::string ratePathWords(RatePath path) {
  switch (path) {
    case RatePath::worstCase:
      return "the worst case: each change up by its cap";
    case RatePath::bestCase:
      return "the best case: each change down to the floor";
    case RatePath::index:
      break;
  }
  // Reached for the index path; it also gives a result for a value without a case.
  return "along the index given";
}

// Three decimals show an eighth of a point in full: 0.125.
std::string rateText(Decimal rate) { return percentText(rate, 3); }

std::vector<std::string> changeLines(const ComputedLoanOf<ExactCents>& loan) {
  const LoanTerms& terms = loan.terms;
  // Read without a test, so the caller must pass a loan whose `changing` is set.
  const LoanChanges& changing = *loan.changing;
  std::vector<std::string> lines;
  if (terms.kind == LoanKind::adjustable) addAdjustableLines(lines, terms);
  addPaymentLines(lines, terms, changing.calendar);
  lines.push_back("RATE AND PAYMENT FROM EACH CHANGE ON" + std::string(loan.hasScenario() ? ", WITH THE EXTRA PAYMENTS" : ""));
  for (const PaymentChange& change : loan.table.changes) lines.push_back(stepLine(change, changing.calendar));
  const PaymentChange& highest = changing.highest;
  lines.push_back(std::string(changing.worstCase ? "HIGHEST POSSIBLE PAYMENT " : "HIGHEST PAYMENT ") +
                  moneyText(highest.payment, true) + " AT " + rateText(highest.rate) + " FROM PAYMENT " +
                  std::to_string(highest.fromPayment) + ", " + changing.calendar.dateTextOf(highest.fromPayment));
  lines.push_back("TOTAL INTEREST " + moneyText(loan.outcome().totalInterest, true) +
                  (terms.kind == LoanKind::adjustable ? " ON THIS RATE PATH" : ""));
  // The first short payment's number is read after the count shows there is one.
  if (loan.table.shortPayments > 0) {
    const int first = loan.table.firstShortPayment;
    lines.push_back("*** FROM PAYMENT " + std::to_string(first) + ", " + changing.calendar.dateTextOf(first) + ", " +
                    std::to_string(loan.table.shortPayments) + " PAYMENTS DO NOT COVER THEIR INTEREST:");
    lines.push_back("*** THE BALANCE GROWS");
  }
  return lines;
}

}  // namespace qx
