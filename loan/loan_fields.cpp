/*
 * Looks up, checks and stores the loan's answers by a table with a row for each LoanField. A typed
 * number becomes an exact decimal and its nearest float; conditions are tested on the float, and
 * keepNumber writes both where the row points. The rest works on whole sets of answers, laying
 * them over defaults or asking whether a group of fields was used. Several groups are ranges of
 * the enum, so the declared order of LoanField carries meaning.
 */
#include "loan/loan_fields.h"

#include <cmath>

namespace qx {

std::string_view nameOf(LoanField field) { return rowOf(field).name; }

std::optional<LoanField> loanFieldNamed(std::string_view name) {
  // A row's index is its field's value, so the table has to follow the enum's order.
  for (size_t i = 0; i < kLoanFields.size(); ++i) {
    if (kLoanFields[i].name == name) return static_cast<LoanField>(i);
  }
  return std::nullopt;
}

std::span<const Condition> conditionsOf(LoanField field, ConditionVariant variant) {
  if (field == LoanField::paymentRate && variant.paymentRateBelowOne) return kRateConditions;
  return rowOf(field).conditions;
}

std::optional<Condition> failedCondition(LoanField field, float value, ConditionVariant variant) {
  // The first failure is the one reported, so the order of the conditions decides which refusal is
  // shown.
  for (Condition condition : conditionsOf(field, variant)) {
    if (!passes(condition, value)) return condition;
  }
  return std::nullopt;
}

std::optional<NumberAnswer> readNumber(std::string_view text) {
  const std::optional<Decimal> typed = parseDecimal(text);
  if (!typed) return std::nullopt;
  const float value = nearestSingle(*typed);
  // The office machine's input refuses a value the float cannot hold.
  if (std::isinf(value)) return std::nullopt;
  return NumberAnswer{*typed, value};
}

Result<NumberAnswer, std::string> readFieldNumber(std::string_view text, NumberForm form) {
  Result<Decimal, std::string> typed = readInForm(text, form);
  if (!typed) return std::move(typed).error();
  const float value = nearestSingle(*typed);
  // An exact decimal can lie beyond the float's range, about 3.4e38, and then its nearest float is
  // infinity.
  if (std::isinf(value)) return std::string("must be a number");
  return NumberAnswer{*typed, value};
}

void keepNumber(LoanTerms& terms, LoanField field, const NumberAnswer& answer) {
  const LoanFieldRow& row = rowOf(field);
  // A null pointer means the row has no such member to fill; the two are independent of each
  // other.
  if (row.typed != nullptr) terms.*row.typed = answer.typed;
  if (row.count != nullptr) terms.*row.count = answer.value;
}

LoanAnswers LoanAnswers::over(const LoanAnswers& defaults) const {
  LoanAnswers merged = defaults;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] && !texts[i]->empty()) merged.texts[i] = texts[i];
  }
  return merged;
}

// Keeps defaults for an adjustable loan out of a row that is not one. If the defaults are
// adjustable with fixed years of 5 and the row gives another kind, the 5 is dropped, while fixed
// years typed in the row itself stay.
LoanAnswers LoanAnswers::rowOver(const LoanAnswers& defaults) const {
  LoanAnswers merged = over(defaults);
  if (merged.given(LoanField::kind) && *merged[LoanField::kind] == "adjustable") return merged;
  for (size_t i = static_cast<size_t>(LoanField::fixedYears); i <= static_cast<size_t>(LoanField::bestCase); ++i) {
    const bool ownAnswer = texts[i] && !texts[i]->empty();
    if (!ownAnswer) merged.texts[i].reset();
  }
  return merged;
}

bool isScenarioField(LoanField field) {
  return field == LoanField::extra || field == LoanField::extraFrom || field == LoanField::lump ||
         rowOf(field).answer == AnswerKind::speed;
}

bool isChangingField(LoanField field) { return field >= LoanField::fixedYears && field <= LoanField::frequency; }

bool givenOtherThanDefault(const LoanAnswers& answers, LoanField field) {
  if (!answers.given(field)) return false;
  const LoanFieldRow& row = rowOf(field);
  // The first choice is taken as the default, so giving it outright does not count; a field
  // without choices counts once given.
  return row.choices.empty() || *answers[field] != row.choices.front();
}

bool asksChanges(const LoanAnswers& answers) {
  if (givenOtherThanDefault(answers, LoanField::kind) && *answers[LoanField::kind] == "adjustable") return true;
  for (size_t i = 0; i < kLoanFields.size(); ++i) {
    const LoanField field = static_cast<LoanField>(i);
    if (isChangingField(field) && givenOtherThanDefault(answers, field)) return true;
  }
  return false;
}

bool asksScenario(const LoanAnswers& answers) {
  for (size_t i = 0; i < kLoanFields.size(); ++i) {
    if (isScenarioField(static_cast<LoanField>(i)) && answers.given(static_cast<LoanField>(i))) return true;
  }
  return false;
}

bool isHomeField(LoanField field) { return field >= LoanField::homePrice && field <= LoanField::pmiMonthly; }

namespace {

// One scan shared by the home and credit groups, each passing its own test of a field.
bool asksAny(const LoanAnswers& answers, bool (*among)(LoanField)) {
  for (size_t i = 0; i < answers.texts.size(); ++i) {
    if (among(static_cast<LoanField>(i)) && answers.given(static_cast<LoanField>(i))) return true;
  }
  return false;
}

}  // namespace

bool asksHomeCosts(const LoanAnswers& answers) { return asksAny(answers, isHomeField); }

bool isCreditField(LoanField field) {
  return field >= LoanField::closingDate && field <= LoanField::disclosedFinanceCharge;
}

bool asksCostOfCredit(const LoanAnswers& answers) { return asksAny(answers, isCreditField); }

}  // namespace qx
