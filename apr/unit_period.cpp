/*
 * Finds the unit period of a transaction and expresses each flow's time in it. chooseUnitPeriod
 * gathers the gaps between dates, tallies them by period and falls back to an average when none
 * repeats; a single advance with a single payment skips all that. The chosen period is then the
 * `unit` that timedFlows hands to unitTimeOf. Lengths are kept as integer ratios throughout, so
 * ties and remainders are exact.
 */
#include "apr/unit_period.h"

#include <algorithm>

namespace qx {
namespace {

using Kind = CashStream::Kind;

bool sameDay(const CalendarDate& a, const CalendarDate& b) { return dayNumber(a) == dayNumber(b); }

bool shorter(Period a, Period b) {
  const Ratio x = lengthInDays(a), y = lengthInDays(b);
  // Cross-multiplied to compare the fractions without division; this holds because the
  // denominators are positive.
  return x.numerator * y.denominator < y.numerator * x.denominator;
}

// The standard intervals of time an average period is rounded to, shortest first.
std::vector<Period> standardIntervals() {
  std::vector<Period> intervals = {{Period::Unit::day, 1}, {Period::Unit::semimonth, 1}};
  for (int weeks = 1; weeks <= 52; ++weeks) intervals.push_back({Period::Unit::week, weeks});
  for (int months = 1; months <= 12; ++months) intervals.push_back({Period::Unit::month, months});
  std::ranges::stable_sort(intervals, shorter);
  return intervals;
}

// The standard interval nearest `totalDays` / `periods` days, the shorter of two as near.
Period nearestStandardInterval(int64_t totalDays, int64_t periods) {
  const std::vector<Period> intervals = standardIntervals();
  Period nearest = intervals.front();
  // |total / periods - a / b| compared over the common denominator periods x b x b'.
  auto distance = [&](Period period, int64_t otherDenominator) {
    const Ratio length = lengthInDays(period);
    // Widened to 128 bits before multiplying, so that the products do not overflow.
    const __int128 apart =
        static_cast<__int128>(totalDays) * length.denominator - static_cast<__int128>(length.numerator) * periods;
    return (apart < 0 ? -apart : apart) * otherDenominator;
  };
  for (const Period& candidate : intervals) {
    // Each distance is scaled by the other's denominator to make them comparable. The strict
    // comparison keeps the earlier, shorter interval on a tie: 91 days over 2 periods is 45.5, as
    // far from 42 as from 49, so 6 weeks stays.
    if (distance(candidate, lengthInDays(nearest).denominator) <
        distance(nearest, lengthInDays(candidate).denominator)) {
      nearest = candidate;
    }
  }
  return nearest;
}

UnitPeriod termOfOneAdvanceAndOnePayment(CalendarDate start, SeriesDate payment) {
  const MonthsAndDays term = monthsBack(start, payment);
  if (term.months >= 12) return {kYearly, UnitPeriod::Basis::term};
  // Only a term with no days left over is named in months: January 15 to April 15 is 3 months,
  // while January 15 to January 29 is 14 days.
  if (term.days == 0) return {{Period::Unit::month, static_cast<int>(term.months)}, UnitPeriod::Basis::term};
  const int days = static_cast<int>(dayNumber(payment.date) - dayNumber(start));
  return {{Period::Unit::day, days}, UnitPeriod::Basis::term};
}

struct Tally {
  Period period;
  int64_t times = 0;
};

}  // namespace

Period periodBetween(SeriesDate from, CalendarDate to) {
  // Months are tried before weeks, so February 1 to March 1, 2023 is a month and not four weeks.
  // Stepping from a SeriesDate keeps the scheduled day: February 29 scheduled on the 31st reaches
  // March 31 in one month.
  for (int months = 1; months <= 12; ++months) {
    const Period period{Period::Unit::month, months};
    if (sameDay(nextInSeries(from, period).date, to)) return period;
  }
  const Period semimonth{Period::Unit::semimonth, 1};
  if (sameDay(nextInSeries(from, semimonth).date, to)) return semimonth;
  const int64_t days = dayNumber(to) - dayNumber(from.date);
  if (days % 7 == 0 && days / 7 <= 52) return {Period::Unit::week, static_cast<int>(days / 7)};
  return {Period::Unit::day, static_cast<int>(days)};
}

std::vector<Gap> gapsBetween(const std::vector<DatedFlow>& flows, CashStream::Kind kind) {
  struct OnDay {
    int64_t day;
    // Points into the caller's `flows`, which outlives this local list.
    const DatedFlow* flow;
  };
  std::vector<OnDay> dated;
  for (const DatedFlow& flow : flows) {
    if (flow.kind == kind) dated.push_back({dayNumber(flow.date.date), &flow});
  }
  // Stable, so flows on one day keep their given order; the fallback below measures from the first
  // of them.
  std::ranges::stable_sort(dated, {}, &OnDay::day);
  std::vector<Gap> gaps;
  size_t groupStart = 0;
  while (groupStart < dated.size()) {
    size_t next = groupStart;
    while (next < dated.size() && dated[next].day == dated[groupStart].day) ++next;
    if (next == dated.size()) break;
    size_t nextEnd = next;
    while (nextEnd < dated.size() && dated[nextEnd].day == dated[next].day) ++nextEnd;
    // One stream's flow on the earlier date followed by its next on the later one.
    std::optional<Period> period;
    // Compares the flows of one date, [groupStart, next), with those of the next, [next, nextEnd).
    // A stream's own period wins over one inferred from the calendar.
    for (size_t a = groupStart; a < next && !period; ++a) {
      for (size_t b = next; b < nextEnd; ++b) {
        if (dated[b].flow->stream == dated[a].flow->stream && dated[b].flow->index == dated[a].flow->index + 1) {
          period = dated[a].flow->period;
        }
      }
    }
    if (!period) period = periodBetween(dated[groupStart].flow->date, dated[next].flow->date.date);
    gaps.push_back({*period, dated[next].day - dated[groupStart].day});
    // The later date opens the next gap, so n distinct dates give n - 1 gaps, and fewer than two
    // give none.
    groupStart = next;
  }
  return gaps;
}

UnitPeriod chooseUnitPeriod(const Transaction& transaction) {
  const std::vector<DatedFlow> flows = datedFlows(transaction);
  const CalendarDate start = termStart(transaction);
  const auto advances = std::ranges::count(flows, Kind::advance, &DatedFlow::kind);
  // Advances are ranked at INT64_MAX so that the earliest payment wins; this needs at least one
  // payment to exist.
  const auto firstPayment = std::ranges::min_element(flows, {}, [](const DatedFlow& flow) {
    return flow.kind == Kind::payment ? dayNumber(flow.date.date) : INT64_MAX;
  });
  if (advances == 1 && flows.size() == 2) return termOfOneAdvanceAndOnePayment(start, firstPayment->date);

  std::vector<Gap> gaps = gapsBetween(flows, Kind::advance);
  const std::vector<Gap> paymentGaps = gapsBetween(flows, Kind::payment);
  gaps.insert(gaps.end(), paymentGaps.begin(), paymentGaps.end());
  const int64_t toFirstPayment = dayNumber(firstPayment->date.date) - dayNumber(start);
  // A first payment on the start date leaves no gap to count. A faultless transaction then has a
  // later payment, so `gaps` is still not empty.
  if (toFirstPayment > 0) gaps.push_back({periodBetween(seriesStart(start), firstPayment->date.date), toFirstPayment});

  std::vector<Tally> tallies;
  int64_t totalDays = 0;
  for (const Gap& gap : gaps) {
    totalDays += gap.days;
    auto found = std::ranges::find(tallies, gap.period, &Tally::period);
    if (found == tallies.end()) {
      tallies.push_back({gap.period, 1});
    } else {
      ++found->times;
    }
  }
  std::optional<Tally> mostCommon;
  for (const Tally& tally : tallies) {
    // A period seen once is not common, and one that isKnownPeriod rejects cannot be the unit
    // however often it occurs.
    if (tally.times < 2 || !isKnownPeriod(tally.period)) continue;
    if (!mostCommon || tally.times > mostCommon->times ||
        (tally.times == mostCommon->times && shorter(tally.period, mostCommon->period))) {
      mostCommon = tally;
    }
  }
  if (mostCommon) return {mostCommon->period, UnitPeriod::Basis::mostCommon};
  // The average covers all the gaps, including those of periods that were tallied but not
  // eligible.
  return {nearestStandardInterval(totalDays, static_cast<int64_t>(gaps.size())), UnitPeriod::Basis::average};
}

UnitTime unitTimeOf(CalendarDate start, SeriesDate date, Period unit) {
  const int64_t days = dayNumber(date.date) - dayNumber(start);
  if (unit.unit == Period::Unit::day || unit.unit == Period::Unit::week) {
    const int64_t length = lengthInDays(unit).numerator;
    // The fraction is left unreduced over the unit's length: 20 days in units of two weeks are 1
    // and 6/14.
    return {days / length, {days % length, length}};
  }
  const MonthsAndDays back = monthsBack(start, date);
  if (unit == kYearly) {
    // Whole years are taken from months counted back from `date`, so the remainder lies at the
    // start of the term. From January 10, 2020 to April 20, 2021 that is one year, then 101 days
    // from January 10 to April 20, 2020.
    const int64_t years = back.months / 12;
    if (back.days == 0) return {years, {back.months % 12, 12}};
    const int64_t left = dayNumber(monthsBefore(date, years * 12)) - dayNumber(start);
    // Less than twelve months can still be 365 days, from a February 29.
    if (left >= 365) return {years + 1, {left - 365, 365}};
    return {years, {left, 365}};
  }
  const int64_t length = unit.unit == Period::Unit::semimonth ? 15 : 30 * int64_t{unit.count};
  // Treats each whole month as 30 days whatever its real length. Three months and 15 days make
  // 105, which in units of two months is 1 and 45/60; 30 odd days alone make one full month.
  const int64_t counted = 30 * back.months + back.days;
  return {counted / length, {counted % length, length}};
}

std::vector<TimedFlow> timedFlows(const std::vector<DatedFlow>& flows, CalendarDate start, Period unit) {
  std::vector<TimedFlow> timed;
  timed.reserve(flows.size());
  // Order and number of flows are kept, so entry i of the result belongs to entry i of `flows`.
  for (const DatedFlow& flow : flows) timed.push_back({flow.kind, flow.amount, unitTimeOf(start, flow.date, unit)});
  return timed;
}

}  // namespace qx
