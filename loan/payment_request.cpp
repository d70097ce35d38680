/*
 * Reads the calculator's texts by walking the field table: a text is parsed in its row's number
 * form, tested against the row's conditions and stored through the row's member pointer. A failing
 * field adds one refusal and the loop moves on, so one call reports them all.
 */
#include "loan/payment_request.h"

#include "loan/loan_fields.h"

namespace qx {

std::optional<Condition> failedCondition(PaymentField field, float value) {
  for (Condition condition : rowOf(field).conditions) {
    if (!passes(condition, value)) return condition;
  }
  return std::nullopt;
}

Result<PaymentTerms, Refusals> readPaymentTerms(const PaymentAnswers& answers) {
  PaymentTerms terms;
  Refusals refusals;
  for (size_t i = 0; i < kPaymentFields.size(); ++i) {
    const PaymentField field = static_cast<PaymentField>(i);
    const PaymentFieldRow& row = kPaymentFields[i];
    const std::string name(row.name);
    std::optional<std::string> text = answers[field];
    // An empty text defaults like an absent one, and the "12" still goes through the reading and
    // the condition below.
    if ((!text || text->empty()) && field == PaymentField::perYear) text = "12";
    if (!text || text->empty()) {
      refusals.push_back({name, "", "required"});
      continue;
    }
    const Result<NumberAnswer, std::string> answer = readFieldNumber(*text, row.form);
    if (!answer) {
      refusals.push_back({name, *text, answer.error()});
      continue;
    }
    if (const std::optional<Condition> failed = failedCondition(field, answer->value)) {
      refusals.push_back({name, *text, std::string(plainWords(*failed))});
      continue;
    }
    terms.*row.typed = answer->typed;
  }
  if (!refusals.empty()) return refusals;
  return terms;
}

}  // namespace qx
