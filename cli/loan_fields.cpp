#include "cli/loan_fields.h"

#include "dialog/terms_dialog.h"
#include "schedule/amortization.h"
#include "text/number_input.h"

namespace qx {

std::string_view nameOf(LoanField field) { return kLoanFieldNames[static_cast<size_t>(field)]; }

std::optional<LoanField> loanFieldNamed(std::string_view name) {
  for (size_t i = 0; i < kLoanFieldNames.size(); ++i) {
    if (kLoanFieldNames[i] == name) return static_cast<LoanField>(i);
  }
  return std::nullopt;
}

LoanAnswers LoanAnswers::over(const LoanAnswers& defaults) const {
  LoanAnswers merged = defaults;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] && !texts[i]->empty()) merged.texts[i] = texts[i];
  }
  return merged;
}

std::string LoanRefusal::text(std::string_view fieldPrefix) const {
  std::string line(fieldPrefix);
  line += field;
  if (!given.empty()) line += " " + given;
  return line + ": " + reason;
}

namespace {

// Reads the answers in the dialog's order and keeps the first refusal; once
// one is kept, the later answers are read as 0 and not checked.
class LoanReader {
 public:
  explicit LoanReader(const LoanAnswers& answers) : answers_(answers) {}

  bool given(LoanField field) const { return answers_[field].has_value() && !answers_[field]->empty(); }
  const std::string& textOf(LoanField field) const { return *answers_[field]; }
  std::string textOr(LoanField field, std::string otherwise) const {
    return given(field) ? textOf(field) : otherwise;
  }

  void refuse(LoanField field, std::string given, std::string_view reason) {
    if (refusal_) return;
    refusal_ = LoanRefusal{std::string(nameOf(field)), std::move(given), std::string(reason)};
  }
  const std::optional<LoanRefusal>& refusal() const { return refusal_; }

  // The answer as the dialog would read it, then through the dialog's
  // checks, into `answer` of `terms`, with its text kept as typed.
  void number(LoanField field, const TermsDialogProfile& dialog, LoanTerms& terms, float LoanTerms::*answer,
              bool required = true) {
    if (refusal_) return;
    if (!given(field)) {
      if (required) refuse(field, "", "required");
      return;
    }
    std::optional<float> value = parseSingleReply(textOf(field));
    if (!value) {
      refuse(field, textOf(field), "must be a number");
      return;
    }
    std::string_view refusal = refusalInPlainWords(dialog, answer, *value);
    if (!refusal.empty()) refuse(field, textOf(field), refusal);
    terms.*answer = *value;
    recordTypedAnswer(terms, answer, textOf(field));
  }

 private:
  const LoanAnswers& answers_;
  std::optional<LoanRefusal> refusal_;
};

LoanKind kindOf(LoanReader& reader) {
  const std::string kind = reader.textOr(LoanField::kind, "conventional");
  if (kind == "balloon") return LoanKind::balloon;
  if (kind != "conventional") reader.refuse(LoanField::kind, kind, "must be conventional or balloon");
  return LoanKind::conventional;
}

void readBalloonPayment(LoanReader& reader, const PrinterProgramProfile& program, LoanTerms& terms) {
  const TermsDialogProfile& dialog = program.termsDialog;
  const bool typed = reader.given(LoanField::payment);
  if (typed && (reader.given(LoanField::paymentRate) || reader.given(LoanField::amortizedYears))) {
    reader.refuse(LoanField::payment, reader.textOf(LoanField::payment),
                  "give either payment or payment-rate with amortized-years, not both");
  }
  if (typed) {
    reader.number(LoanField::payment, dialog, terms, &LoanTerms::monthlyPayment);
    return;
  }
  if (!reader.given(LoanField::paymentRate)) {
    reader.refuse(LoanField::payment, "", "required for a balloon, or payment-rate with amortized-years");
  }
  reader.number(LoanField::paymentRate, dialog, terms, &LoanTerms::paymentRate);
  reader.number(LoanField::amortizedYears, dialog, terms, &LoanTerms::amortizationYears);
  if (reader.refusal()) return;
  computeBalloonPayment(terms, program.levelPayment.paymentRoundUpAddend);
}

void refuseBalloonFields(LoanReader& reader) {
  for (LoanField field : {LoanField::payment, LoanField::paymentRate, LoanField::amortizedYears}) {
    if (reader.given(field)) reader.refuse(field, reader.textOf(field), "only for a balloon loan");
  }
}

LoanRequest readAnswers(LoanReader& reader) {
  LoanRequest loan;
  loan.id = reader.textOr(LoanField::id, "");
  LoanTerms& terms = loan.terms;
  terms.kind = kindOf(reader);
  loan.program = terms.kind == LoanKind::balloon ? &kQX004Profile : &kQX002Profile;
  const TermsDialogProfile& dialog = loan.program->termsDialog;
  reader.number(LoanField::tax, dialog, terms, &LoanTerms::taxRate, false);
  reader.number(LoanField::amount, dialog, terms, &LoanTerms::loanAmount);
  if (terms.kind == LoanKind::balloon) {
    readBalloonPayment(reader, *loan.program, terms);
  } else {
    refuseBalloonFields(reader);
  }
  reader.number(LoanField::rate, dialog, terms, &LoanTerms::annualRate);
  reader.number(LoanField::years, dialog, terms, &LoanTerms::termYears);
  reader.number(LoanField::firstMonth, dialog, terms, &LoanTerms::firstMonth);
  reader.number(LoanField::firstYear, dialog, terms, &LoanTerms::firstYear);
  loan.address = {reader.textOr(LoanField::name, ""), reader.textOr(LoanField::street, ""),
                  reader.textOr(LoanField::city, "")};
  return loan;
}

}  // namespace

LoanReading readLoan(const LoanAnswers& answers) {
  LoanReader reader(answers);
  LoanRequest loan = readAnswers(reader);
  if (reader.refusal()) return {std::nullopt, *reader.refusal()};
  return {std::move(loan), {}};
}

}  // namespace qx
