#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "loan/answer_forms.h"
#include "loan/conditions.h"
#include "loan/refusal.h"
#include "schedule/payment_terms.h"
#include "status/result.h"

namespace qx {

// The answers of the payment calculator: QX005's questions, the options of
// `quorvalex payment` and the fields of the web page's calculator.
enum class PaymentField { amount, rate, years, perYear, count };

inline constexpr std::string_view kPaymentTermsGroup = "Terms (required: --amount --rate --years)";

inline constexpr Condition kCalculatorRateConditions[] = {Condition::belowOneAsPercentage};
inline constexpr Condition kCalculatorYearsConditions[] = {Condition::notAboveForty};
inline constexpr Condition kPerYearConditions[] = {Condition::oneToTwelve};

struct PaymentFieldRow {
  std::string_view name;         // without dashes
  std::string_view description;  // the command's help
  std::string_view valueName;    // the kind of value the help names ("DOLLARS")
  std::string_view label;        // on the web form
  NumberForm form = NumberForm::plain;
  Decimal PaymentTerms::*typed = nullptr;
  std::span<const Condition> conditions = {};  // the amount has none
};

inline constexpr std::array<PaymentFieldRow, static_cast<size_t>(PaymentField::count)> kPaymentFields = {{
    {.name = "amount", .description = "amount of the loan, as 300000 or $300,000", .valueName = "DOLLARS",
     .label = "Amount of the loan", .form = NumberForm::money, .typed = &PaymentTerms::amount},
    {.name = "rate", .description = "interest rate, 6.5 or 6.5% or .065", .valueName = "RATE",
     .label = "Interest rate", .form = NumberForm::rate, .typed = &PaymentTerms::rate,
     .conditions = kCalculatorRateConditions},
    {.name = "years", .description = "term, at most 40", .valueName = "YEARS", .label = "Years (at most 40)",
     .typed = &PaymentTerms::years, .conditions = kCalculatorYearsConditions},
    {.name = "per-year", .description = "payments per year (default 12)", .valueName = "1-12",
     .label = "Payments per year (1 to 12)", .typed = &PaymentTerms::paymentsPerYear,
     .conditions = kPerYearConditions},
}};

inline const PaymentFieldRow& rowOf(PaymentField field) { return kPaymentFields[static_cast<size_t>(field)]; }

// The first condition of `field` that `value` fails, or nothing.
std::optional<Condition> failedCondition(PaymentField field, float value);

// The texts given for the calculator; an absent or empty one is not given.
struct PaymentAnswers {
  std::array<std::optional<std::string>, static_cast<size_t>(PaymentField::count)> texts;
  std::optional<std::string>& operator[](PaymentField field) { return texts[static_cast<size_t>(field)]; }
  const std::optional<std::string>& operator[](PaymentField field) const {
    return texts[static_cast<size_t>(field)];
  }
};

// The terms as the calculator takes them (12 payments a year when not
// given), or every refusal in the order of the fields.
Result<PaymentTerms, Refusals> readPaymentTerms(const PaymentAnswers& answers);

}  // namespace qx
