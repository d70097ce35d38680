/*
 * Turns a mortgage's terms and payment schedule into its cost at closing, its finance charge,
 * five-year figures and APR. costOfCreditOf does the sums in cents first, because the amount
 * financed they yield is the advance in the cash streams that the APR is solved from. A disclosed
 * APR is checked last, since that check reads the computed APR and the transaction's shape. The
 * functions share no state and pass everything through their arguments and the CostOfCredit being
 * filled.
 */
#include "credit/cost_of_credit.h"

#include <algorithm>
#include <vector>

namespace qx {
namespace {

// Interest per day is charged on a year of 360 days, as the note's
// monthly interest is a twelfth of the year's.
constexpr int kDaysOfInterestYear = 360;

// Counts months from year 0 with January as 0, so a negative step crosses a year end by plain
// division. The day is set last because it is capped by the new month's length: 03-31-2024 less
// one month is index 24289, February 2024, day 29.
CalendarDate monthsAfter(CalendarDate date, int months) {
  const int index = date.year * 12 + (date.month - 1) + months;
  CalendarDate later{.year = index / 12, .month = index % 12 + 1, .day = 0};
  later.day = std::min(date.day, daysInMonth(later.year, later.month));
  return later;
}

// A schedule without insurance passes an empty span, which counts as zero; interest must be as
// long as principal.
Cents paymentOf(const CreditSchedule& schedule, size_t at) {
  const Cents insurance = at < schedule.mortgageInsurance.size() ? schedule.mortgageInsurance[at] : Cents{};
  return schedule.principal[at] + schedule.interest[at] + insurance;
}

Cents sumOf(std::span<const Cents> figures) {
  Cents sum{};
  for (Cents figure : figures) sum += figure;
  return sum;
}

// The amount financed advanced at closing, then each payment on its date:
// a run of equal payments is one monthly stream.
Transaction transactionOf(Cents advanced, CalendarDate closing, const CreditSchedule& schedule) {
  Transaction transaction;
  transaction.streams.push_back(
      {.kind = CashStream::Kind::advance, .amount = advanced, .first = closing, .count = 1, .period = kMonthly});
  for (size_t at = 0; at < schedule.principal.size(); ++at) {
    const Cents amount = paymentOf(schedule, at);
    // The first stream is the advance, so a payment may join the last stream only once there are
    // two; otherwise a payment equal to the advance would be counted into it. The pointer is taken
    // anew on each pass because push_back can move the streams.
    CashStream* last = transaction.streams.size() > 1 ? &transaction.streams.back() : nullptr;
    if (last != nullptr && last->amount == amount) {
      last->count += 1;
      continue;
    }
    // Dated from the first payment rather than the previous one, so a loan paid on the 31st
    // returns to the 31st after a shorter month.
    transaction.streams.push_back({.kind = CashStream::Kind::payment,
                                   .amount = amount,
                                   .first = monthsAfter(schedule.firstPayment, static_cast<int>(at)),
                                   .count = 1,
                                   .period = kMonthly});
  }
  return transaction;
}

InFiveYears inFiveYearsOf(const CreditSchedule& schedule, Cents atClosing) {
  InFiveYears five{.payments = std::min(static_cast<int>(schedule.principal.size()), kFiveYearsOfPayments)};
  // Closing costs count towards what is paid but not towards principal.
  five.totalPaid = atClosing;
  for (size_t at = 0; at < static_cast<size_t>(five.payments); ++at) {
    five.totalPaid += paymentOf(schedule, at);
    five.principalPaid += schedule.principal[at];
  }
  return five;
}

// The disclosed APR against the one computed; with a disclosed finance
// charge, the APR that charge comes to: the same payments, less advanced
// by what the charge is more.
DisclosedAprCheck disclosedCheck(const CostOfCredit& cost, const CreditSchedule& schedule) {
  // Needs terms.disclosedApr and cost.apr to be set, as both are dereferenced unchecked.
  const Decimal disclosed = *cost.terms.disclosedApr;
  DisclosedAprCheck check{.disclosed = disclosed,
                          .rate = checkDisclosedApr(disclosed, cost.apr->percent, cost.shape.irregular()),
                          .mortgage = std::nullopt};
  if (!cost.terms.disclosedFinanceCharge) return check;
  const Cents charge = *cost.terms.disclosedFinanceCharge;
  // Amount financed plus finance charge stays fixed, so a charge $90 short means $90 more
  // advanced: 158,600.96 + 122,230.74 - 122,140.74 = 158,690.96.
  const Cents advanced = cost.amountFinanced + cost.financeCharge - charge;
  if (advanced.value <= 0) return check;
  const AprResult<AprFigure> ofCharge =
      annualPercentageRate(transactionOf(advanced, cost.terms.closingDate, schedule));
  if (!ofCharge) return check;
  check.mortgage = checkMortgageApr(disclosed, cost.apr->percent, cost.shape.irregular(),
                                    checkDisclosedFinanceCharge(charge, cost.financeCharge), ofCharge.value().percent);
  return check;
}

}  // namespace

CalendarDate monthBefore(CalendarDate date) { return monthsAfter(date, -1); }

PrepaidInterest prepaidInterestOf(CalendarDate closing, CalendarDate firstPayment, Cents amount,
                                  Decimal annualRate) {
  PrepaidInterest prepaid{.from = closing, .to = monthBefore(firstPayment)};
  prepaid.days = dayNumber(prepaid.to) - dayNumber(prepaid.from);
  // Rounded per day before multiplying: 17.4375 becomes 17.44, and 16 days come to 279.04, not
  // 279.00.
  prepaid.perDay = roundedProduct(amount, annualRate, kDaysOfInterestYear);
  prepaid.amount = Cents{prepaid.perDay.value * prepaid.days};
  return prepaid;
}

// Points are a percentage, hence the divisor of 100, whereas the note rate is a fraction such as
// .03875.
Cents pointsInDollars(Decimal points, Cents amount) { return roundedProduct(amount, points, 100); }

Decimal disclosedPercent(Quad percent) { return normalized(roundedPercent(percent, kDisclosedPercentPlaces)); }

CostOfCredit costOfCreditOf(const CreditTerms& terms, const CreditSchedule& schedule) {
  CostOfCredit cost{.terms = terms,
                    .prepaidInterest = prepaidInterestOf(terms.closingDate, schedule.firstPayment,
                                                         schedule.loanAmount, schedule.annualRate),
                    .points = pointsInDollars(terms.points, schedule.loanAmount)};
  cost.prepaidFinanceCharges = cost.points + terms.fees + cost.prepaidInterest.amount;
  cost.amountFinanced = schedule.loanAmount - cost.prepaidFinanceCharges;
  cost.mortgageInsurance = sumOf(schedule.mortgageInsurance);
  cost.totalInterest = sumOf(schedule.interest) + cost.prepaidInterest.amount;
  cost.financeCharge = sumOf(schedule.interest) + cost.mortgageInsurance + cost.prepaidFinanceCharges;
  // The finance charge already holds the closing costs; this equals everything paid as long as the
  // scheduled principal adds up to the loan amount.
  cost.totalOfPayments = schedule.loanAmount + cost.financeCharge;
  // Scaled up before the one division so that rounding happens once, at the third place: 11252274
  // x 100 x 1000 / 16200000 gives 69458, read as 69.458. The 128-bit product leaves room for large
  // loans.
  cost.totalInterestPercent = Decimal{
      roundedQuotient(__int128{cost.totalInterest.value} * 100 * powerOfTen128(kDisclosedPercentPlaces),
                      schedule.loanAmount.value),
      kDisclosedPercentPlaces};
  cost.inFiveYears = inFiveYearsOf(schedule, cost.points + terms.fees + cost.prepaidInterest.amount);

  const Transaction transaction = transactionOf(cost.amountFinanced, terms.closingDate, schedule);
  const AprResult<AprFigure> apr = annualPercentageRate(transaction);
  // Without an APR the sums above still stand, while shape keeps its defaults and disclosed stays
  // empty.
  if (!apr) {
    cost.aprFailure = apr.error();
    return cost;
  }
  cost.apr = apr.value();
  cost.shape = shapeOf(transaction);
  if (terms.disclosedApr) cost.disclosed = disclosedCheck(cost, schedule);
  return cost;
}

}  // namespace qx
