#pragma once

#include <string_view>

#include "status/result.h"

namespace qx {

// Why a transaction has no annual percentage rate. The first kinds are
// faults of the transaction as given; the last three are the iteration's:
// the equation was set up but no single rate came out of it.
enum class AprFailureKind {
  noAdvance,             // nothing is advanced
  noPayment,             // nothing is paid
  badAmount,             // an amount of 0 or less, or of kMostCents or more
  badCount,              // a stream of no flow, or of more than kMostInStream
  unknownPeriod,         // a stream's period is none the method counts in
  tooManyFlows,          // more than kMostStreams streams or kMostFlows flows
  paymentBeforeAdvance,  // a payment falls before the first advance
  noTerm,                // every payment falls on the day of the first advance
  noSolution,            // no rate per unit period in the searched range solves the equation
  severalSolutions,      // more than one does: none of them is the rate
  noConvergence,         // the iteration did not settle within its limit
};

struct AprFailure {
  AprFailureKind kind = AprFailureKind::noSolution;
  // The stream at fault, counted from 0 in the transaction's order, or -1
  // when the failure is the whole transaction's.
  int stream = -1;

  friend bool operator==(const AprFailure&, const AprFailure&) = default;
};

// The reason in a few plain words ("a payment falls before the first advance").
std::string_view reasonOf(AprFailureKind kind);

// A value, or the failure that stands where it would be: no figure is ever
// made up for a failure.
template <typename Value>
using AprResult = Result<Value, AprFailure>;

}  // namespace qx
