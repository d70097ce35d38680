#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "printed/printed_report.h"
#include "printed/printed_schedule.h"
#include "schedule/loan_terms.h"

namespace qx {

// What one loan of the command is given by: the option names without their
// dashes, which are also the column names of a portfolio file.
enum class LoanField {
  id,
  kind,
  amount,
  rate,
  years,
  firstMonth,
  firstYear,
  tax,
  payment,
  paymentRate,
  amortizedYears,
  name,
  street,
  city,
  extra,
  extraFrom,
  lump,
  count,
};

inline constexpr std::array<std::string_view, static_cast<size_t>(LoanField::count)> kLoanFieldNames = {
    "id",      "kind",         "amount",          "rate", "years",  "first-month", "first-year",
    "tax",     "payment",      "payment-rate",    "amortized-years", "name", "street", "city",
    "extra",   "extra-from",   "lump"};
static_assert(std::ranges::none_of(kLoanFieldNames, [](std::string_view name) { return name.empty(); }),
              "every loan field has its name");

std::string_view nameOf(LoanField field);
// The field of that name, or nothing.
std::optional<LoanField> loanFieldNamed(std::string_view name);

// The texts given for one loan; an absent or empty one is not given.
struct LoanAnswers {
  std::array<std::optional<std::string>, static_cast<size_t>(LoanField::count)> texts;

  std::optional<std::string>& operator[](LoanField field) { return texts[static_cast<size_t>(field)]; }
  const std::optional<std::string>& operator[](LoanField field) const {
    return texts[static_cast<size_t>(field)];
  }
  // Each one given here, else the one of `defaults`.
  LoanAnswers over(const LoanAnswers& defaults) const;
};

// A loan whose every answer the printer program's dialog would take.
struct LoanRequest {
  std::string id;
  LoanTerms terms;
  ScheduleAddress address;
  // QX002 for a conventional loan, QX004 for a balloon: their dialog's
  // checks, their level-payment rule and their printout.
  const PrinterProgramProfile* program = nullptr;
  // The run's arithmetic, or exact for a loan with a scenario.
  Arithmetic arithmetic = Arithmetic::single;
};

// The arithmetic a run was given, and whether by an explicit --arithmetic
// (which a scenario may not contradict).
struct ArithmeticChoice {
  Arithmetic arithmetic = Arithmetic::single;
  bool byOption = false;
};

// Why a loan was refused: the field, the text given (empty when none was)
// and the reason in plain words.
struct LoanRefusal {
  std::string field;
  std::string given;
  std::string reason;
  // "FIELD GIVEN: REASON", the field behind `fieldPrefix` ("--" or "").
  std::string text(std::string_view fieldPrefix) const;
};

struct LoanReading {
  std::optional<LoanRequest> loan;
  LoanRefusal refusal;  // when there is no loan
};

// Checks the answers in the order the dialog asks them and stops at the
// first refusal. A balloon's payment is either typed (payment) or computed
// as the dialog computes it (payment-rate with amortized-years).
// The scenario fields (extra, extra-from, lump, and payment for a
// conventional loan) are checked against the loan as agreed and select
// exact arithmetic; an explicit --arithmetic single refuses them.
LoanReading readLoan(const LoanAnswers& answers, ArithmeticChoice arithmetic = {});

// Whether the answers hold a scenario field.
bool asksScenario(const LoanAnswers& answers);

}  // namespace qx
