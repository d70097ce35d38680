#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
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

// The groups of the command's help and of the web form the loan's options
// stand in.
inline constexpr std::string_view kLoanHelpGroup = "Loan (required: --amount --rate --years --first-month --first-year)";
inline constexpr std::string_view kBalloonHelpGroup =
    "Balloon (--kind balloon): --payment, or --payment-rate and --amortized-years";
inline constexpr std::string_view kPrintoutHelpGroup = "Printout (text and pdf)";
inline constexpr std::string_view kScenarioHelpGroup = "What if (computed in exact arithmetic)";
inline constexpr std::string_view kLoanSection = "The loan";
inline constexpr std::string_view kBalloonSection =
    "The payment: a balloon's, or the rate and years it is computed at; a chosen one for a conventional loan";
inline constexpr std::string_view kBorrowerSection = "The borrower";
inline constexpr std::string_view kScenarioSection = "What if: paid beyond the loan as agreed (computed in exact cents)";

inline constexpr std::array<std::string_view, 2> kLoanKinds = {"conventional", "balloon"};

// A loan field's name and, for one the command takes as an option, its
// row of the help and its field of the web form (the option table reads
// them), so a new question is named and explained here once.
struct LoanFieldRow {
  std::string_view name;
  std::string_view description = {};  // the help's line; empty for a portfolio's column only
  std::string_view valueName = {};    // the kind of value the help names ("DOLLARS")
  std::string_view helpGroup = {};
  std::string_view label = {};  // on the web form
  std::string_view section = {};
  std::span<const std::string_view> choices = {};  // a form's answers, the first preselected
  bool repeatable = false;  // given again, the values joined with ';'
};

// In the order of the enum, which is the order of the command's help.
inline constexpr std::array<LoanFieldRow, static_cast<size_t>(LoanField::count)> kLoanFields = {{
    {.name = "id"},
    {.name = "kind", .description = "conventional (default) or balloon", .valueName = "KIND",
     .helpGroup = kLoanHelpGroup, .label = "Kind of loan", .section = kLoanSection, .choices = kLoanKinds},
    {.name = "amount", .description = "amount of the loan, no comma or $", .valueName = "DOLLARS",
     .helpGroup = kLoanHelpGroup, .label = "Amount of the loan", .section = kLoanSection},
    {.name = "rate", .description = "interest rate, .12 for 12% (balloon: its rate)", .valueName = "DECIMAL",
     .helpGroup = kLoanHelpGroup, .label = "Interest rate (decimal: .12 for 12%)", .section = kLoanSection},
    {.name = "years", .description = "term, at most 40 (balloon: years to the balloon)", .valueName = "YEARS",
     .helpGroup = kLoanHelpGroup, .label = "Years (to the balloon for a balloon)", .section = kLoanSection},
    {.name = "first-month", .description = "month of the first payment", .valueName = "1-12",
     .helpGroup = kLoanHelpGroup, .label = "Month of the first payment (1 to 12)", .section = kLoanSection},
    {.name = "first-year", .description = "year of the first payment, 1900 or later", .valueName = "YEAR",
     .helpGroup = kLoanHelpGroup, .label = "Year of the first payment", .section = kLoanSection},
    {.name = "tax", .description = "marginal tax rate; 0 (default): no tax saving", .valueName = "DECIMAL",
     .helpGroup = kLoanHelpGroup, .label = "Tax rate (decimal; 0 or empty for none)", .section = kLoanSection},
    {.name = "payment", .description = "the payment as agreed (conventional: chosen)", .valueName = "DOLLARS",
     .helpGroup = kBalloonHelpGroup,
     .label = "Monthly payment (conventional: a chosen payment instead of the level one)",
     .section = kBalloonSection},
    {.name = "payment-rate", .description = "rate the payment is computed at, up to 1", .valueName = "DECIMAL",
     .helpGroup = kBalloonHelpGroup, .label = "Rate the payment is computed at", .section = kBalloonSection},
    {.name = "amortized-years", .description = "years the payment is computed over", .valueName = "YEARS",
     .helpGroup = kBalloonHelpGroup, .label = "Years the payment is computed over", .section = kBalloonSection},
    {.name = "name", .description = "borrower's name", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "Name", .section = kBorrowerSection},
    {.name = "street", .description = "street address", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "Street address", .section = kBorrowerSection},
    {.name = "city", .description = "city - state - zip", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "City, state, zip", .section = kBorrowerSection},
    {.name = "extra", .description = "extra principal with every payment", .valueName = "DOLLARS",
     .helpGroup = kScenarioHelpGroup, .label = "Extra principal with every payment", .section = kScenarioSection},
    {.name = "extra-from", .description = "the extra from that payment on", .valueName = "MM-YYYY",
     .helpGroup = kScenarioHelpGroup, .label = "The extra from the payment of (MM-YYYY; empty for the first)",
     .section = kScenarioSection},
    {.name = "lump", .description = "DOLLARS@MM-YYYY: one extra payment; again for more",
     .valueName = "AMT@MM-YYYY", .helpGroup = kScenarioHelpGroup,
     .label = "Lump sums (AMOUNT@MM-YYYY; several with ; between)", .section = kScenarioSection,
     .repeatable = true},
}};
static_assert(std::ranges::none_of(kLoanFields, [](const LoanFieldRow& row) { return row.name.empty(); }),
              "every loan field has its name");
static_assert(std::ranges::all_of(kLoanFields,
                                  [](const LoanFieldRow& row) {
                                    return row.description.empty() == row.helpGroup.empty() &&
                                           row.description.empty() == row.label.empty();
                                  }),
              "a loan option has its help line, its help group and its form label");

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
