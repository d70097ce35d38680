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
  // A loan that changes.
  fixedYears,
  adjustMonths,
  margin,
  index,
  rounding,
  firstCap,
  periodicCap,
  lifetimeCap,
  floor,
  worstCase,
  bestCase,
  interestOnlyYears,
  prepay,
  frequency,
  // The whole monthly payment: the home, its escrow and dues, mortgage insurance.
  homePrice,
  downPayment,
  homeValue,
  propertyTax,
  insurance,
  hoa,
  pmi,
  pmiMonthly,
  // The cost of credit: the closing, points and fees, a disclosure to check.
  closingDate,
  points,
  fees,
  disclosedApr,
  disclosedFinanceCharge,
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
inline constexpr std::string_view kLoanSection = "Your loan";
inline constexpr std::string_view kBalloonSection = "A balloon loan, or a monthly payment of your choosing";
inline constexpr std::string_view kBorrowerSection = "The borrower, for the report and the printouts";
inline constexpr std::string_view kScenarioSection = "What if you pay more than agreed";
inline constexpr std::string_view kHomeHelpGroup = "The whole monthly payment (computed in exact arithmetic)";
inline constexpr std::string_view kHomeSection = "The home: taxes, insurance, dues and mortgage insurance";
inline constexpr std::string_view kCreditHelpGroup = "The cost of credit (computed in exact arithmetic)";
inline constexpr std::string_view kCreditSection = "The cost of credit: the closing, points and fees, the APR";

inline constexpr std::string_view kAdjustableHelpGroup =
    "Adjustable rate (--kind adjustable; computed in exact arithmetic)";
inline constexpr std::string_view kPaymentsHelpGroup = "Payments that change (computed in exact arithmetic)";
inline constexpr std::string_view kAdjustableSection = "An adjustable rate: when it changes, its caps and its index";
inline constexpr std::string_view kPaymentsSection = "Years of interest alone, a recast, payments every two weeks";

inline constexpr std::array<std::string_view, 3> kLoanKinds = {"conventional", "balloon", "adjustable"};
// The answers of a loan that changes; the first is the default.
inline constexpr std::array<std::string_view, 3> kRateRoundings = {"nearest", "up", "down"};
inline constexpr std::array<std::string_view, 2> kPrepayments = {"shorten", "recast"};
inline constexpr std::array<std::string_view, 3> kFrequencies = {"monthly", "biweekly", "accelerated-biweekly"};
// A flag's answers in a portfolio's column and on the form; the command
// gives "yes" for the option alone.
inline constexpr std::array<std::string_view, 2> kFlagAnswers = {"no", "yes"};

// How a field's answer is read.
enum class AnswerKind {
  text,     // a name or address, printed as typed
  choice,   // one of `choices`
  number,   // one number, kept in LoanTerms (`typed` or `count`)
  money,    // an amount of extra principal, to the cent
  month,    // MM-YYYY
  lumps,    // AMOUNT@MM-YYYY, several with ';' between
  flag,     // an option of no value on the command line; yes or no elsewhere
  indexPath,  // RATE or RATE@MM-YYYY, several with ';' between
  // A number in `form`, kept exactly beside the terms and checked with the
  // answers it goes with (the home's, the cost of credit's).
  figure,
  dollarsOrPercent,  // dollars, or a percent of another amount: "60000", "20%"
  date,              // a day, MM-DD-YYYY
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
inline constexpr Condition kCapConditions[] = {Condition::belowOne, Condition::notNegative};
inline constexpr Condition kAdjustMonthsConditions[] = {Condition::aboveZero, Condition::whole,
                                                        Condition::notAbove480};
inline constexpr Condition kInterestOnlyConditions[] = {Condition::notAboveForty, Condition::notNegative,
                                                        Condition::wholeMonths};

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
    {.name = "kind", .description = "conventional (default), balloon or adjustable", .valueName = "KIND",
     .helpGroup = kLoanHelpGroup, .label = "Kind of loan", .section = kLoanSection, .choices = kLoanKinds,
     .answer = AnswerKind::choice},
    {.name = "amount", .description = "amount of the loan, as 300000 or $300,000", .valueName = "DOLLARS",
     .helpGroup = kLoanHelpGroup, .label = "Amount of the loan (as $300,000)", .section = kLoanSection,
     .answer = AnswerKind::number, .form = NumberForm::money, .typed = &LoanTerms::loanAmount,
     .conditions = kAmountConditions},
    {.name = "rate", .description = "interest rate, as 6.5% or .065 (balloon: its rate)", .valueName = "RATE",
     .helpGroup = kLoanHelpGroup, .label = "Interest rate a year (as 6.5%)", .section = kLoanSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::annualRate,
     .conditions = kRateConditions},
    {.name = "years", .description = "term, at most 40 (balloon: years to the balloon)", .valueName = "YEARS",
     .helpGroup = kLoanHelpGroup, .label = "Term in years (a balloon loan: years to the balloon)", .section = kLoanSection,
     .answer = AnswerKind::number, .count = &LoanTerms::termYears, .conditions = kYearsConditions},
    {.name = "first-month", .description = "month of the first payment", .valueName = "1-12",
     .helpGroup = kLoanHelpGroup, .label = "Month of the first payment (1 to 12)", .section = kLoanSection,
     .answer = AnswerKind::number, .count = &LoanTerms::firstMonth, .conditions = kMonthConditions},
    {.name = "first-year", .description = "year of the first payment, 1900 or later", .valueName = "YEAR",
     .helpGroup = kLoanHelpGroup, .label = "Year of the first payment", .section = kLoanSection,
     .answer = AnswerKind::number, .count = &LoanTerms::firstYear, .conditions = kYearConditions},
    {.name = "tax", .description = "marginal tax rate, as 22%; none by default", .valueName = "RATE",
     .helpGroup = kLoanHelpGroup, .label = "Your income tax rate, for the tax saving on the interest (optional)", .section = kLoanSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::taxRate,
     .conditions = kTaxConditions},
    {.name = "payment", .description = "the payment as agreed (conventional: a larger one)", .valueName = "DOLLARS",
     .helpGroup = kBalloonHelpGroup,
     .label = "Monthly payment: a balloon loan's as agreed, or a larger one you choose",
     .section = kBalloonSection, .answer = AnswerKind::number, .form = NumberForm::money,
     .typed = &LoanTerms::monthlyPayment, .conditions = kAmountConditions},
    {.name = "payment-rate", .description = "rate the payment is computed at, up to 100%", .valueName = "RATE",
     .helpGroup = kBalloonHelpGroup, .label = "Or a balloon's payment worked out at this rate", .section = kBalloonSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::paymentRate,
     .conditions = kPaymentRateConditions},
    {.name = "amortized-years", .description = "years the payment is computed over", .valueName = "YEARS",
     .helpGroup = kBalloonHelpGroup, .label = "and over this many years", .section = kBalloonSection,
     .answer = AnswerKind::number, .count = &LoanTerms::amortizationYears, .conditions = kYearsConditions},
    {.name = "name", .description = "borrower's name", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "Borrower's name", .section = kBorrowerSection},
    {.name = "street", .description = "street address", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "Street address", .section = kBorrowerSection},
    {.name = "city", .description = "city - state - zip", .valueName = "TEXT", .helpGroup = kPrintoutHelpGroup,
     .label = "City, state and ZIP code", .section = kBorrowerSection},
    {.name = "extra", .description = "extra principal with every payment", .valueName = "DOLLARS",
     .helpGroup = kScenarioHelpGroup, .label = "Extra principal with every payment", .section = kScenarioSection,
     .answer = AnswerKind::money},
    {.name = "extra-from", .description = "the extra from that payment on", .valueName = "MM-YYYY",
     .helpGroup = kScenarioHelpGroup, .label = "The extra from the payment of (MM-YYYY; empty for the first)",
     .section = kScenarioSection, .answer = AnswerKind::month},
    {.name = "lump", .description = "DOLLARS@MM-YYYY: one extra payment; again for more",
     .valueName = "AMT@MM-YYYY", .helpGroup = kScenarioHelpGroup,
     .label = "One-time extra payments (as 10000@06-2030; several with ; between)", .section = kScenarioSection,
     .repeatable = true, .answer = AnswerKind::lumps},
    {.name = "fixed-years", .description = "years the initial --rate holds, less than --years",
     .valueName = "YEARS", .helpGroup = kAdjustableHelpGroup, .label = "Years the initial rate holds",
     .section = kAdjustableSection, .answer = AnswerKind::number, .count = &LoanTerms::fixedYears,
     .conditions = kYearsConditions},
    {.name = "adjust-months", .description = "months from one change to the next (default 12)",
     .valueName = "MONTHS", .helpGroup = kAdjustableHelpGroup,
     .label = "Months from one change to the next (empty for 12)", .section = kAdjustableSection,
     .answer = AnswerKind::number, .count = &LoanTerms::adjustMonths, .conditions = kAdjustMonthsConditions},
    {.name = "margin", .description = "added to the index at each change, as 2.25%", .valueName = "RATE",
     .helpGroup = kAdjustableHelpGroup, .label = "Margin added to the index", .section = kAdjustableSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::margin,
     .conditions = kCapConditions},
    {.name = "index", .description = "index from the first change, or from MM-YYYY; again",
     .valueName = "RATE[@MM-YYYY]",
     .helpGroup = kAdjustableHelpGroup,
     .label = "Index (4.5%, or 4.5%@01-2032; several with ; between, in order)", .section = kAdjustableSection,
     .repeatable = true, .answer = AnswerKind::indexPath},
    {.name = "rounding", .description = "to 1/8 point: nearest (default), up or down",
     .valueName = "WAY", .helpGroup = kAdjustableHelpGroup, .label = "Index + margin to 1/8 of a point",
     .section = kAdjustableSection, .choices = kRateRoundings, .answer = AnswerKind::choice},
    {.name = "first-cap", .description = "most the first change moves the rate, as 2%", .valueName = "RATE",
     .helpGroup = kAdjustableHelpGroup, .label = "Cap of the first change", .section = kAdjustableSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::firstCap,
     .conditions = kCapConditions},
    {.name = "periodic-cap", .description = "most each later change moves it", .valueName = "RATE",
     .helpGroup = kAdjustableHelpGroup, .label = "Cap of each later change", .section = kAdjustableSection,
     .answer = AnswerKind::number, .form = NumberForm::rate, .typed = &LoanTerms::periodicCap,
     .conditions = kCapConditions},
    {.name = "lifetime-cap", .description = "most the rate goes above the initial --rate", .valueName = "RATE",
     .helpGroup = kAdjustableHelpGroup, .label = "Lifetime cap above the initial rate",
     .section = kAdjustableSection, .answer = AnswerKind::number, .form = NumberForm::rate,
     .typed = &LoanTerms::lifetimeCap, .conditions = kCapConditions},
    {.name = "floor", .description = "the lowest rate (default the margin)", .valueName = "RATE",
     .helpGroup = kAdjustableHelpGroup, .label = "Lowest rate (empty for the margin)",
     .section = kAdjustableSection, .answer = AnswerKind::number, .form = NumberForm::rate,
     .typed = &LoanTerms::rateFloor, .conditions = kCapConditions},
    {.name = "worst-case", .description = "every change up by its cap, instead of --index",
     .helpGroup = kAdjustableHelpGroup, .label = "The worst case: every change up by its cap",
     .section = kAdjustableSection, .choices = kFlagAnswers, .answer = AnswerKind::flag},
    {.name = "best-case", .description = "every change down to the floor, instead of --index",
     .helpGroup = kAdjustableHelpGroup, .label = "The best case: every change down to the floor",
     .section = kAdjustableSection, .choices = kFlagAnswers, .answer = AnswerKind::flag},
    {.name = "interest-only-years", .description = "years of interest alone, then level payments",
     .valueName = "YEARS", .helpGroup = kPaymentsHelpGroup, .label = "Years of interest alone (any kind)",
     .section = kPaymentsSection, .answer = AnswerKind::number, .count = &LoanTerms::interestOnlyYears,
     .conditions = kInterestOnlyConditions},
    {.name = "prepay", .description = "extra principal: shorten (default) or recast",
     .valueName = "WAY", .helpGroup = kPaymentsHelpGroup,
     .label = "Extra principal shortens the loan, or recasts a lower payment to the same end",
     .section = kPaymentsSection, .choices = kPrepayments, .answer = AnswerKind::choice},
    {.name = "frequency", .description = "monthly (default), biweekly, accelerated-biweekly",
     .valueName = "HOW", .helpGroup = kPaymentsHelpGroup, .label = "Payments",
     .section = kPaymentsSection, .choices = kFrequencies, .answer = AnswerKind::choice},
    {.name = "home-price", .description = "home price; the amount is it less the down payment",
     .valueName = "DOLLARS", .helpGroup = kHomeHelpGroup, .label = "Home price (the loan is the price less the down payment)",
     .section = kHomeSection, .answer = AnswerKind::figure, .form = NumberForm::money},
    {.name = "down-payment", .description = "down payment, as 60000 or 20% of the price", .valueName = "DOLLARS|PCT%",
     .helpGroup = kHomeHelpGroup, .label = "Down payment (dollars, or a percent of the price as 20%)",
     .section = kHomeSection, .answer = AnswerKind::dollarsOrPercent},
    {.name = "home-value", .description = "appraised value (a refinance's, or below the price)",
     .valueName = "DOLLARS", .helpGroup = kHomeHelpGroup,
     .label = "Appraised value (a refinance's, or one below the price)", .section = kHomeSection,
     .answer = AnswerKind::figure, .form = NumberForm::money},
    {.name = "property-tax", .description = "property tax a year, as 3600 or 1.25% of the value",
     .valueName = "DOLLARS|PCT%", .helpGroup = kHomeHelpGroup,
     .label = "Property tax a year (dollars, or a percent of the value as 1.25%)", .section = kHomeSection,
     .answer = AnswerKind::dollarsOrPercent},
    {.name = "insurance", .description = "homeowners insurance a year", .valueName = "DOLLARS",
     .helpGroup = kHomeHelpGroup, .label = "Homeowners insurance a year", .section = kHomeSection,
     .answer = AnswerKind::figure, .form = NumberForm::money},
    {.name = "hoa", .description = "association (HOA) dues a month", .valueName = "DOLLARS",
     .helpGroup = kHomeHelpGroup, .label = "HOA dues a month", .section = kHomeSection,
     .answer = AnswerKind::figure, .form = NumberForm::money},
    {.name = "pmi", .description = "mortgage insurance a year, as 0.55% of the loan", .valueName = "RATE",
     .helpGroup = kHomeHelpGroup, .label = "Mortgage insurance, a yearly rate of the loan (as 0.55%)",
     .section = kHomeSection, .answer = AnswerKind::figure, .form = NumberForm::rate},
    {.name = "pmi-monthly", .description = "mortgage insurance a month, instead of --pmi",
     .valueName = "DOLLARS", .helpGroup = kHomeHelpGroup,
     .label = "Mortgage insurance a month (dollars, instead of the rate)", .section = kHomeSection,
     .answer = AnswerKind::figure, .form = NumberForm::money},
    {.name = "closing-date", .description = "day of closing (default a month before payment 1)",
     .valueName = "MM-DD-YYYY", .helpGroup = kCreditHelpGroup,
     .label = "Closing date (MM-DD-YYYY; empty for a month before the first payment)", .section = kCreditSection,
     .answer = AnswerKind::date},
    {.name = "points", .description = "discount points, a percent of the loan (1.5)", .valueName = "PERCENT",
     .helpGroup = kCreditHelpGroup, .label = "Points (a percent of the loan, as 1.5)", .section = kCreditSection,
     .answer = AnswerKind::figure, .form = NumberForm::percent},
    {.name = "fees", .description = "other prepaid finance charges (origination ...)", .valueName = "DOLLARS",
     .helpGroup = kCreditHelpGroup, .label = "Fees that are finance charges (origination, underwriting, ...)",
     .section = kCreditSection, .answer = AnswerKind::figure, .form = NumberForm::money},
    {.name = "disclosed-apr", .description = "an APR as disclosed, to check its tolerance", .valueName = "RATE",
     .helpGroup = kCreditHelpGroup, .label = "APR as disclosed, to check it", .section = kCreditSection,
     .answer = AnswerKind::figure, .form = NumberForm::rate},
    {.name = "disclosed-finance-charge", .description = "the finance charge disclosed with it",
     .valueName = "DOLLARS", .helpGroup = kCreditHelpGroup,
     .label = "Finance charge as disclosed, for a mortgage's tolerance", .section = kCreditSection,
     .answer = AnswerKind::figure, .form = NumberForm::money},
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
  // The same for a portfolio's row, whose kind may differ from row to row:
  // the defaults of an adjustable rate go only to a row of kind adjustable.
  LoanAnswers rowOver(const LoanAnswers& defaults) const;
};

// Whether the answers hold a scenario field (extra, extra-from, lump).
bool asksScenario(const LoanAnswers& answers);
// Whether the field is one of a scenario.
bool isScenarioField(LoanField field);

// Whether the field is one of a loan that changes (fixed-years to frequency).
bool isChangingField(LoanField field);
// Whether the answers may make a loan that changes: kind adjustable, or a
// field of one other than its default.
bool asksChanges(const LoanAnswers& answers);
// Whether the answer is given and says more than not giving it: a choice
// other than its first (the default), a flag other than "no".
bool givenOtherThanDefault(const LoanAnswers& answers, LoanField field);
// The fields of the whole monthly payment, home-price to pmi-monthly.
bool isHomeField(LoanField field);
bool asksHomeCosts(const LoanAnswers& answers);
// The fields of the cost of credit, closing-date to disclosed-finance-charge.
bool isCreditField(LoanField field);
bool asksCostOfCredit(const LoanAnswers& answers);

}  // namespace qx
