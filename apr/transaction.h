#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "apr/apr_result.h"
#include "apr/period.h"
#include "date/calendar_date.h"
#include "exact/cents.h"

namespace qx {

// A run of equal advances or payments: `count` of `amount`, the first on
// `first`, each next one `period` later in its series (see nextInSeries).
// One advance or payment is a stream of count 1, whose period is not used.
struct CashStream {
  enum class Kind { advance, payment };
  Kind kind = Kind::payment;
  Cents amount = {};
  CalendarDate first = {};
  int count = 1;
  Period period = kMonthly;
};

// A transaction as the actuarial method sees it: money advanced to the
// borrower and paid back, on calendar dates. Its term begins on the first
// advance. Plain data: callers build it; nothing here owns a resource.
struct Transaction {
  std::vector<CashStream> streams;
};

// What the method takes, so that one transaction costs at most a few
// hundred thousand quad-precision steps to solve.
inline constexpr int kMostStreams = 100;
inline constexpr int kMostInStream = 20000;  // a daily stream of over fifty years
inline constexpr int64_t kMostFlows = 20000;
inline constexpr int64_t kMostCents = int64_t{1000000000000};  // ten billion dollars

// The functions below are pure: any thread may call them.

// One advance or payment of a stream, on its date.
struct DatedFlow {
  CashStream::Kind kind = CashStream::Kind::payment;
  Cents amount = {};
  SeriesDate date;
  int stream = 0;  // in the transaction's order
  int index = 0;   // in its stream, from 0
  Period period;   // its stream's
};

// The first fault of the transaction as given, or nothing. Looked for in
// this order: too many streams; each stream's amount, count and period
// (checked only for a count above 1), stream by stream; too many flows in
// all; no advance; no payment; a payment stream that starts before the
// first advance; no payment after the first advance.
std::optional<AprFailure> transactionFault(const Transaction& transaction);

// Every advance and payment, stream after stream, each stream in its order.
// `transaction` has no fault.
std::vector<DatedFlow> datedFlows(const Transaction& transaction);

// The date of the first advance, where the term begins. `transaction` has
// no fault.
CalendarDate termStart(const Transaction& transaction);

}  // namespace qx
