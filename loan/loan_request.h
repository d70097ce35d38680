#pragma once

#include <string>

#include "exact/arithmetic_choice.h"
#include "loan/loan_fields.h"
#include "loan/refusal.h"
#include "loan/schedule_address.h"
#include "schedule/loan_terms.h"
#include "status/result.h"

namespace qx {

// A loan whose every answer the office's printer programs would take: a
// conventional loan as QX002 does, a balloon as QX004 does.
struct LoanRequest {
  std::string id;
  LoanTerms terms;
  ScheduleAddress address;
  // The run's arithmetic, or exact for a loan with a scenario.
  Arithmetic arithmetic = Arithmetic::single;
};

// The arithmetic a run was given, and whether by an explicit --arithmetic
// (which a scenario may not contradict).
struct ArithmeticChoice {
  Arithmetic arithmetic = Arithmetic::single;
  bool byOption = false;
};

// Reads the answers in the order the printer programs' dialogs ask them
// and checks each as they do, then the names and the scenario; every
// refusal, in that order (the first is the one the dialog would meet
// first). A balloon's payment is either typed (payment) or computed
// (payment-rate with amortized-years). The scenario fields (extra,
// extra-from, lump, and payment for a conventional loan) are checked
// against the loan as agreed, once the loan's own answers are taken, and
// select exact arithmetic; an explicit --arithmetic single refuses them.
Result<LoanRequest, Refusals> readLoan(const LoanAnswers& answers, ArithmeticChoice arithmetic = {});

}  // namespace qx
