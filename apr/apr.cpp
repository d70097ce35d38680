/*
 * Turns a transaction into its annual percentage rate, and a failure or a percentage into
 * text-ready form. The transaction is checked first, then a unit period is chosen, each flow is
 * timed in that period from the start of the term, and the solver's rate is scaled to a year. A
 * fault found on the way is returned in place of a figure.
 */
#include "apr/apr.h"

#include <string_view>

namespace qx {

// The last bound is in cents: 1,000,000,000,000 of them are the 10,000,000,000 named in the text.
// Changing a bound stops the build until the texts are looked at again.
static_assert(kMostInStream == 20000 && kMostFlows == 20000 && kMostStreams == 100 &&
                  kMostCents == int64_t{1000000000000},
              "the reasons below name these bounds");

std::string_view reasonOf(AprFailureKind kind) {
  switch (kind) {
    case AprFailureKind::noAdvance:
      return "nothing is advanced";
    case AprFailureKind::noPayment:
      return "nothing is paid";
    case AprFailureKind::badAmount:
      return "an amount is not above 0 and under 10,000,000,000";
    case AprFailureKind::badCount:
      return "a count is not from 1 to 20000";
    case AprFailureKind::unknownPeriod:
      return "a period is not one the method counts in";
    case AprFailureKind::tooManyFlows:
      return "more than 100 streams or 20000 advances and payments";
    case AprFailureKind::paymentBeforeAdvance:
      return "a payment falls before the first advance";
    case AprFailureKind::noTerm:
      return "every payment falls on the day of the first advance";
    case AprFailureKind::noSolution:
      return "no rate solves the equation";
    case AprFailureKind::severalSolutions:
      return "more than one rate solves the equation";
    case AprFailureKind::noConvergence:
      return "the iteration did not converge";
  }
  return "";
}

AprResult<AprFigure> annualPercentageRate(const Transaction& transaction, const SolverSettings& settings) {
  if (std::optional<AprFailure> fault = transactionFault(transaction)) return *fault;
  AprFigure figure;
  figure.unitPeriod = chooseUnitPeriod(transaction);
  figure.unitPeriodsPerYear = periodsPerYear(figure.unitPeriod.period);
  const CalendarDate start = termStart(transaction);
  for (const CashStream& stream : transaction.streams) {
    figure.streamStarts.push_back(unitTimeOf(start, seriesStart(stream.first), figure.unitPeriod.period));
  }
  const std::vector<TimedFlow> flows = timedFlows(datedFlows(transaction), start, figure.unitPeriod.period);
  const AprResult<UnitRate> rate = solveUnitRate(flows, settings);
  if (!rate.ok()) return rate.error();
  figure.ratePerUnitPeriod = rate.value().rate;
  figure.iterations = rate.value().iterations;
  // For 0.08 over a 255-day unit period: 0.08 x 365 / 255 x 100 = 11.4509...
  figure.percent = figure.ratePerUnitPeriod * static_cast<Quad>(figure.unitPeriodsPerYear.numerator) /
                   static_cast<Quad>(figure.unitPeriodsPerYear.denominator) * 100;
  return figure;
}

// Halves go up for negative figures too: -0.125 to 2 places is -12.5 + 0.5 = -12, so -0.12.
Decimal roundedPercent(Quad percent, int places) {
  const Quad scaled = percent * static_cast<Quad>(powerOfTen128(places)) + static_cast<Quad>(0.5);
  // floor(x + 1/2): towards zero, then one down for a negative fraction.
  __int128 whole = static_cast<__int128>(scaled);
  // The cast drops the fraction: -7.4701 to 3 places gives -7469.6, cut to -7469, which is above
  // it, so -7470.
  if (static_cast<Quad>(whole) > scaled) whole -= 1;
  return Decimal{whole, places};
}

}  // namespace qx
