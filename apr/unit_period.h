#pragma once

#include <cstdint>
#include <vector>

#include "apr/actuarial_equation.h"
#include "apr/period.h"
#include "apr/transaction.h"

namespace qx {

// The counting of Regulation Z's Appendix J, the actuarial method. Pure
// functions: any thread may call them.

// A period between two consecutive dates of advances or of payments, and
// its length in days. Consecutive dates of one stream are its period; other
// dates are a standard interval where one fits exactly (whole months on the
// earlier date's scheduled day first, then a semimonth, then whole weeks),
// else so many days.
struct Gap {
  Period period;
  int64_t days = 0;
};

// The periods between the distinct dates of the flows of `kind`, in date
// order (flows that share a date are one date).
std::vector<Gap> gapsBetween(const std::vector<DatedFlow>& flows, CashStream::Kind kind);

// The period of `from` to `to`, as for a Gap of dates of different streams.
// `to` is after `from`.
Period periodBetween(SeriesDate from, CalendarDate to);

// The unit period of a transaction, and which rule chose it.
struct UnitPeriod {
  enum class Basis {
    mostCommon,  // the period that occurs most often, the shorter of equals
    average,     // no period occurs twice: their average, to the nearest standard interval, the shorter of two as near
    term,        // one advance and one payment: the term itself, at most a year
  };
  Period period = kMonthly;
  Basis basis = Basis::mostCommon;
};

// The periods are those between advances, between payments, and from the
// start of the term to the first payment. A common period is one that
// occurs more than once; periods longer than a year are never the unit.
// `transaction` has no fault.
UnitPeriod chooseUnitPeriod(const Transaction& transaction);

// The time from `start` to `date` in unit periods of `unit`:
// - a month: whole months counted back from `date`, the days left over 30;
// - a semimonth or 2 to 11 months: 30 days for each whole month counted back
//   and the days left, divided into 15-day or 30-day-a-month unit periods;
// - a year: whole years counted back, then the months left over 12 when
//   they are whole, else the days left over 365;
// - days and weeks: the days between, divided into unit periods.
// `date` is not before `start`; `unit` is known.
UnitTime unitTimeOf(CalendarDate start, SeriesDate date, Period unit);

// Each flow at its time from `start` in unit periods of `unit`, in the order given.
std::vector<TimedFlow> timedFlows(const std::vector<DatedFlow>& flows, CalendarDate start, Period unit);

}  // namespace qx
