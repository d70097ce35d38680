#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "loan/answer_forms.h"
#include "loan/conditions.h"
#include "schedule/loan_terms.h"

namespace qx {

// What one loan is given by: the option names without their dashes, which
// are also the column names of a portfolio file and the fields of the web
// form. The one table of a loan's answers: each surface reads it.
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
  // A prepayment speed, computed in exact cents like a scenario.
  cpr,
  psa,
  count,
};

// The groups of the command's help and of the web form the loan's fields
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

// How a field's answer is read.
enum class AnswerKind {
  text,     // a name or address, printed as typed
  choice,   // one of `choices`
  number,   // one number, kept in LoanTerms (`typed` or `count`)
  money,    // an amount of extra principal, to the cent
  month,    // MM-YYYY
  lumps,    // AMOUNT@MM-YYYY, several with ';' between
  speed,    // a prepayment speed: a rate, kept in the scenario
};

// The conditions of each number, in the order they are checked.
inline constexpr Condition kTaxConditions[] = {Condition::belowOne, Condition::notBelowMinusOne};
inline constexpr Condition kAmountConditions[] = {Condition::amountLimit};
inline constexpr Condition kRateConditions[] = {Condition::belowOne, Condition::aboveMinusTwelve};
inline constexpr Condition kPaymentRateConditions[] = {Condition::notAboveOne, Condition::aboveMinusTwelve};
inline constexpr Condition kYearsConditions[] = {Condition::notAboveForty, Condition::aboveZero,
                                                 Condition::wholeMonths};
inline constexpr Condition kMonthConditions[] = {Condition::monthOfYear, Condition::whole};
inline constexpr Condition kYearConditions[] = {Condition::notBelow1900, Condition::whole};

// One field: its name and, for one the command takes as an option, its
// row of the help and its field of the web form; what its answer is, where
// a number is kept and what it must satisfy. A new answer is a row here,
// its use in the engine, and its tests.
struct LoanFieldRow {
  std::string_view name;
  std::string_view description = {};  // the help's line; empty for a portfolio's column only
  std::string_view valueName = {};    // the kind of value the help names ("DOLLARS")
  std::string_view helpGroup = {};
  std::string_view label = {};  // on the web form
  std::string_view section = {};
  std::span<const std::string_view> choices = {};  // a form's answers, the first preselected
  bool repeatable = false;  // given again, the values joined with ';'
  AnswerKind answer = AnswerKind::text;
  NumberForm form = NumberForm::plain;  // how a number is written
  Decimal LoanTerms::*typed = nullptr;  // a number kept as typed
  float LoanTerms::*count = nullptr;    // a number both arithmetics take as it is
  std::span<const Condition> conditions = {};
};

// In the order of the enum, which is the order of the command's help.
inline constexpr std::array<LoanFieldRow, static_cast<size_t>(LoanField::count)> kLoanFields = {{
    {.name = "id"},
    {.name = "kind", .description = "conventional (default) or balloon", .valueName = "KIND",
     .helpGroup = kLoanHelpGroup, .label = "Kind of loan", .section = kLoanSection, .choices = kLoanKinds,
     .answer = AnswerKind::choice},
    {.name = "amount", .description = "amount of the loan, as 300000 or $300,000", .valueName = "DOLLARS",
     .helpGroup = kLoanHelpGroup, .label = "Amount of the loan", .section = kLoanSection,
     .answer = AnswerKind::number, .form = NumberForm::money, .typed = &LoanTerms::loanAmount,
     .conditions = kAmountConditions},
    {.name = "rate", .description = "interest rate, as 6.5% or .065 (balloon: its rate)", .valueName = "RATE",
     .helpGroup = kLoanHelpGroup, .label = "Interest rate", .section = kLoanSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::annualRate,
     .conditions = kRateConditions},
    {.name = "years", .description = "term, at most 40 (balloon: years to the balloon)", .valueName = "YEARS",
     .helpGroup = kLoanHelpGroup, .label = "Years (to the balloon for a balloon)", .section = kLoanSection,
     .answer = AnswerKind::number, .count = &LoanTerms::termYears, .conditions = kYearsConditions},
    {.name = "first-month", .description = "month of the first payment", .valueName = "1-12",
     .helpGroup = kLoanHelpGroup, .label = "Month of the first payment (1 to 12)", .section = kLoanSection,
     .answer = AnswerKind::number, .count = &LoanTerms::firstMonth, .conditions = kMonthConditions},
    {.name = "first-year", .description = "year of the first payment, 1900 or later", .valueName = "YEAR",
     .helpGroup = kLoanHelpGroup, .label = "Year of the first payment", .section = kLoanSection,
     .answer = AnswerKind::number, .count = &LoanTerms::firstYear, .conditions = kYearConditions},
    {.name = "tax", .description = "marginal tax rate, as 22%; none by default", .valueName = "RATE",
     .helpGroup = kLoanHelpGroup, .label = "Tax rate (empty for none)", .section = kLoanSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::taxRate,
     .conditions = kTaxConditions},
    {.name = "payment", .description = "the payment as agreed (conventional: a larger one)", .valueName = "DOLLARS",
     .helpGroup = kBalloonHelpGroup,
     .label = "Monthly payment (conventional: a larger payment than the loan's own)",
     .section = kBalloonSection, .answer = AnswerKind::number, .form = NumberForm::money,
     .typed = &LoanTerms::monthlyPayment, .conditions = kAmountConditions},
    {.name = "payment-rate", .description = "rate the payment is computed at, up to 100%", .valueName = "RATE",
     .helpGroup = kBalloonHelpGroup, .label = "Rate the payment is computed at", .section = kBalloonSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::paymentRate,
     .conditions = kPaymentRateConditions},
    {.name = "amortized-years", .description = "years the payment is computed over", .valueName = "YEARS",
     .helpGroup = kBalloonHelpGroup, .label = "Years the payment is computed over", .section = kBalloonSection,
     .answer = AnswerKind::number, .count = &LoanTerms::amortizationYears, .conditions = kYearsConditions},
    {.name = "name", .description = "borrower's name", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "Name", .section = kBorrowerSection},
    {.name = "street", .description = "street address", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "Street address", .section = kBorrowerSection},
    {.name = "city", .description = "city - state - zip", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "City, state, zip", .section = kBorrowerSection},
    {.name = "extra", .description = "extra principal with every payment", .valueName = "DOLLARS",
     .helpGroup = kScenarioHelpGroup, .label = "Extra principal with every payment", .section = kScenarioSection,
     .answer = AnswerKind::money},
    {.name = "extra-from", .description = "the extra from that payment on", .valueName = "MM-YYYY",
     .helpGroup = kScenarioHelpGroup, .label = "The extra from the payment of (MM-YYYY; empty for the first)",
     .section = kScenarioSection, .answer = AnswerKind::month},
    {.name = "lump", .description = "DOLLARS@MM-YYYY: one extra payment; again for more",
     .valueName = "AMT@MM-YYYY", .helpGroup = kScenarioHelpGroup,
     .label = "Lump sums (AMOUNT@MM-YYYY; several with ; between)", .section = kScenarioSection,
     .repeatable = true, .answer = AnswerKind::lumps},
    // Prepayment speeds: one of the two, for a loan or a portfolio's row.
    {.name = "cpr", .description = "prepaid a year, at a constant rate: as 6%", .valueName = "RATE",
     .helpGroup = kScenarioHelpGroup, .label = "Prepayment speed as a constant annual rate (CPR, as 6%)",
     .section = kScenarioSection, .answer = AnswerKind::speed, .form = NumberForm::rate},
    {.name = "psa", .description = "prepaid on the PSA ramp: as 150%", .valueName = "RATE",
     .helpGroup = kScenarioHelpGroup, .label = "Prepayment speed on the PSA ramp (as 150%; 100% is 6% CPR from month 30)",
     .section = kScenarioSection, .answer = AnswerKind::speed, .form = NumberForm::rate},
}};
static_assert(std::ranges::none_of(kLoanFields, [](const LoanFieldRow& row) { return row.name.empty(); }),
              "every loan field has its name");
static_assert(std::ranges::all_of(kLoanFields,
                                  [](const LoanFieldRow& row) {
                                    return row.description.empty() == row.helpGroup.empty() &&
                                           row.description.empty() == row.label.empty();
                                  }),
              "a loan option has its help line, its help group and its form label");
static_assert(std::ranges::all_of(kLoanFields,
                                  [](const LoanFieldRow& row) {
                                    const bool kept = (row.typed != nullptr) != (row.count != nullptr);
                                    return (row.answer == AnswerKind::number) == kept &&
                                           (row.answer == AnswerKind::number) == !row.conditions.empty();
                                  }),
              "a number is kept in one place of the terms and has its conditions");

inline const LoanFieldRow& rowOf(LoanField field) { return kLoanFields[static_cast<size_t>(field)]; }
std::string_view nameOf(LoanField field);
// The field of that name, or nothing.
std::optional<LoanField> loanFieldNamed(std::string_view name);

// Where the office's programs differ in what a field must satisfy: QX003,
// the balloon on the screen, takes no payment rate of 1, as its printer
// program and every other surface do.
struct ConditionVariant {
  bool paymentRateBelowOne = false;
};
// The conditions of a number field, in the order they are checked.
std::span<const Condition> conditionsOf(LoanField field, ConditionVariant variant = {});
// The first condition `value` fails, or nothing when it passes them all.
std::optional<Condition> failedCondition(LoanField field, float value, ConditionVariant variant = {});

// One number as it was accepted: the decimal as typed and the float the
// office machine read of it (the nearest one).
struct NumberAnswer {
  Decimal typed;
  float value = 0;
};
// The text as one number, as the office machine's input reads one: blanks
// around it, a sign, digits with a point and an exponent; empty is 0.
// Nothing for any other text, or for a value beyond the float range.
std::optional<NumberAnswer> readNumber(std::string_view text);
// The text in `form`, as every surface but the six programs takes it, then
// through the field's conditions; or the reason it is refused.
Result<NumberAnswer, std::string> readFieldNumber(std::string_view text, NumberForm form);
// Keeps an accepted number in its place of the terms.
void keepNumber(LoanTerms& terms, LoanField field, const NumberAnswer& answer);

// The texts given for one loan; an absent or empty one is not given.
struct LoanAnswers {
  std::array<std::optional<std::string>, static_cast<size_t>(LoanField::count)> texts;

  std::optional<std::string>& operator[](LoanField field) { return texts[static_cast<size_t>(field)]; }
  const std::optional<std::string>& operator[](LoanField field) const {
    return texts[static_cast<size_t>(field)];
  }
  bool given(LoanField field) const { return (*this)[field].has_value() && !(*this)[field]->empty(); }
  // Each one given here, else the one of `defaults`.
  LoanAnswers over(const LoanAnswers& defaults) const;
};

// Whether the answers hold a scenario field (extra, extra-from, lump).
bool asksScenario(const LoanAnswers& answers);
// Whether the field is one of a scenario.
bool isScenarioField(LoanField field);

}  // namespace qx
