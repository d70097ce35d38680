#include "apr/tolerance.h"

#include <algorithm>
#include <map>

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
  shape.irregularPeriods =
      std::ranges::any_of(gaps, [&](const Gap& gap) { return !(gap.period == gaps.front().period); });
  if (payments.size() > 3) {
    const int64_t second = std::next(payments.begin())->second;
    shape.irregularAmounts = std::any_of(std::next(payments.begin(), 2), std::prev(payments.end()),
                                         [&](const auto& onDay) { return onDay.second != second; });
  }
  return shape;
}

ToleranceCheck checkDisclosedApr(Decimal disclosedPercent, Quad computedPercent, bool irregular) {
  const Quad disclosed =
      static_cast<Quad>(disclosedPercent.mantissa) / static_cast<Quad>(powerOfTen128(disclosedPercent.scale));
  ToleranceCheck check;
  check.tolerance = static_cast<Quad>(irregular ? 0.25 : 0.125);
  check.difference = disclosed - computedPercent;
  check.accurate = check.difference <= check.tolerance && -check.difference <= check.tolerance;
  return check;
}

}  // namespace qx
