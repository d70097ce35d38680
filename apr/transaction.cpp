/*
 * Validates a transaction and expands its streams into single dated flows. transactionFault runs
 * first: its limits bound the work of the loops here, and termStart and datedFlows rely on its
 * having found nothing. Dates within a stream are reached by stepping from the first one, both
 * when validating and when expanding.
 */
#include "apr/transaction.h"

#include <algorithm>

namespace qx {
namespace {

using Kind = CashStream::Kind;

std::optional<AprFailureKind> streamFault(const CashStream& stream) {
  if (stream.amount.value <= 0 || stream.amount.value >= kMostCents) return AprFailureKind::badAmount;
  if (stream.count < 1 || stream.count > kMostInStream) return AprFailureKind::badCount;
  // A single flow is never stepped to a next date, so its period is not looked at.
  if (stream.count > 1 && !isKnownPeriod(stream.period)) return AprFailureKind::unknownPeriod;
  return std::nullopt;
}

SeriesDate lastOf(const CashStream& stream) {
  SeriesDate date = seriesStart(stream.first);
  // Steps one by one because SeriesDate carries the scheduled day along: monthly from January 31
  // gives February 28, then March 31 again.
  for (int k = 1; k < stream.count; ++k) date = nextInSeries(date, stream.period);
  return date;
}

bool hasKind(const Transaction& transaction, Kind kind) {
  return std::ranges::any_of(transaction.streams, [kind](const CashStream& stream) { return stream.kind == kind; });
}

}  // namespace

CalendarDate termStart(const Transaction& transaction) {
  std::optional<CalendarDate> start;
  for (const CashStream& stream : transaction.streams) {
    if (stream.kind != Kind::advance) continue;
    if (!start || dayNumber(stream.first) < dayNumber(*start)) start = stream.first;
  }
  // The fallback is reached only without an advance, which transactionFault rules out before it
  // calls this.
  return start.value_or(CalendarDate{});
}

std::optional<AprFailure> transactionFault(const Transaction& transaction) {
  if (transaction.streams.size() > static_cast<size_t>(kMostStreams)) return AprFailure{AprFailureKind::tooManyFlows};
  int64_t flows = 0;
  for (size_t i = 0; i < transaction.streams.size(); ++i) {
    if (std::optional<AprFailureKind> fault = streamFault(transaction.streams[i])) {
      return AprFailure{*fault, static_cast<int>(i)};
    }
    // Added only after the stream's count passed its check, so the total stays within 100 x 20000
    // and cannot overflow.
    flows += transaction.streams[i].count;
  }
  if (flows > kMostFlows) return AprFailure{AprFailureKind::tooManyFlows};
  if (!hasKind(transaction, Kind::advance)) return AprFailure{AprFailureKind::noAdvance};
  if (!hasKind(transaction, Kind::payment)) return AprFailure{AprFailureKind::noPayment};
  const int64_t start = dayNumber(termStart(transaction));
  int64_t lastPayment = start;
  for (size_t i = 0; i < transaction.streams.size(); ++i) {
    const CashStream& stream = transaction.streams[i];
    if (stream.kind != Kind::payment) continue;
    // A payment on the start date itself is allowed here; only when no payment falls later does
    // the noTerm check below reject the transaction.
    if (dayNumber(stream.first) < start) return AprFailure{AprFailureKind::paymentBeforeAdvance, static_cast<int>(i)};
    lastPayment = std::max(lastPayment, dayNumber(lastOf(stream).date));
  }
  if (lastPayment == start) return AprFailure{AprFailureKind::noTerm};
  return std::nullopt;
}

std::vector<DatedFlow> datedFlows(const Transaction& transaction) {
  std::vector<DatedFlow> flows;
  for (size_t i = 0; i < transaction.streams.size(); ++i) {
    const CashStream& stream = transaction.streams[i];
    SeriesDate date = seriesStart(stream.first);
    for (int k = 0; k < stream.count; ++k) {
      if (k > 0) date = nextInSeries(date, stream.period);
      // Stream and index travel with the flow so that gapsBetween can recognize two neighbors of
      // one stream. The result is not sorted by date across streams.
      flows.push_back({stream.kind, stream.amount, date, static_cast<int>(i), k, stream.period});
    }
  }
  return flows;
}

}  // namespace qx
