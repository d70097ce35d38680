/*
 * Turns a transaction and its disclosed figures into pass-or-fail results that also keep the
 * differences measured. shapeOf expands the transaction with datedFlows and works on sums per
 * date, while the three checks only compare numbers handed to them. checkMortgageApr builds on
 * checkDisclosedApr and takes a finance charge result that is already computed.
 */
#include "apr/tolerance.h"

#include <algorithm>
#include <map>

#include "apr/apr.h"
#include "apr/unit_period.h"

namespace qx {

TransactionShape shapeOf(const Transaction& transaction) {
  const std::vector<DatedFlow> flows = datedFlows(transaction);
  // Sums by date, in date order.
  std::map<int64_t, int64_t> advances, payments;
  for (const DatedFlow& flow : flows) {
    auto& onDay = flow.kind == CashStream::Kind::advance ? advances : payments;
    onDay[dayNumber(flow.date.date)] += flow.amount.value;
  }
  TransactionShape shape;
  shape.multipleAdvances = advances.size() > 1;
  const std::vector<Gap> gaps = gapsBetween(flows, CashStream::Kind::payment);
  // With no gaps the predicate never runs, so front() is not reached on an empty vector.
  shape.irregularPeriods =
      std::ranges::any_of(gaps, [&](const Gap& gap) { return !(gap.period == gaps.front().period); });
  // Leaving out the first and last dates, it takes four dates to have two middle sums to compare;
  // with three, the lone middle sum cannot differ from anything.
  if (payments.size() > 3) {
    const int64_t second = std::next(payments.begin())->second;
    shape.irregularAmounts = std::any_of(std::next(payments.begin(), 2), std::prev(payments.end()),
                                         [&](const auto& onDay) { return onDay.second != second; });
  }
  return shape;
}

namespace {

Quad quadOf(Decimal value) {
  // Both sides are widened before dividing, so the fraction survives: 9.75 held as 975 with scale
  // 2 gives 975 / 100.
  return static_cast<Quad>(value.mantissa) / static_cast<Quad>(powerOfTen128(value.scale));
}

}  // namespace

ToleranceCheck checkDisclosedApr(Decimal disclosedPercent, Quad computedPercent, bool irregular) {
  const Quad disclosed = quadOf(disclosedPercent);
  ToleranceCheck check;
  // Both values are exact in binary, so the limit itself adds no rounding to the inclusive
  // comparisons below.
  check.tolerance = static_cast<Quad>(irregular ? 0.25 : 0.125);
  check.difference = disclosed - computedPercent;
  check.accurate = check.difference <= check.tolerance && -check.difference <= check.tolerance;
  return check;
}

FinanceChargeCheck checkDisclosedFinanceCharge(Cents disclosed, Cents actual) {
  const Cents difference = disclosed - actual;
  return {.difference = difference, .accurate = difference.value >= -kFinanceChargeTolerance.value};
}

MortgageAprCheck checkMortgageApr(Decimal disclosedPercent, Quad computedPercent, bool irregular,
                                  FinanceChargeCheck financeCharge, Quad aprOfDisclosedCharge) {
  MortgageAprCheck check{.rate = checkDisclosedApr(disclosedPercent, computedPercent, irregular),
                         .financeCharge = financeCharge,
                         .aprOfDisclosedCharge = aprOfDisclosedCharge};
  // Its places as given: "3.950" claims three.
  const int places = std::min(std::max(disclosedPercent.scale, 2), 12);
  check.resultsFromCharge = roundedPercent(aprOfDisclosedCharge, places) == disclosedPercent;
  const Quad disclosed = quadOf(disclosedPercent);
  // A charge difference of zero sets neither flag, which leaves closerThanCharge false.
  const bool understated = financeCharge.difference.value < 0 && disclosed < computedPercent;
  const bool overstated = financeCharge.difference.value > 0 && disclosed > computedPercent;
  // Closer to the actual APR than the APR of the disclosed charge is.
  check.closerThanCharge = (understated && aprOfDisclosedCharge < disclosed) ||
                           (overstated && disclosed < aprOfDisclosedCharge);
  return check;
}

}  // namespace qx
