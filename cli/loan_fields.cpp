#include "cli/loan_fields.h"

#include "dialog/terms_dialog.h"
#include "schedule/amortization.h"
#include "text/number_input.h"
#include "text/utf8.h"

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
  if (!given.empty()) line += " " + shownInMessage(given);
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

  // A name or address, printed as given: no control character (it would
  // move the paper or drive the printer) and nothing that is not UTF-8.
  std::string text(LoanField field) {
    if (refusal_ || !given(field)) return "";
    if (std::optional<TextFault> fault = firstFault(textOf(field))) {
      refuse(field, "", "must not hold " + faultInWords(*fault));
    }
    return textOf(field);
  }

  // The answer as the dialog would read it, then through the dialog's checks.
  float number(LoanField field, const TermsDialogProfile& dialog, float LoanTerms::*answer,
               std::optional<float> whenAbsent = std::nullopt) {
    if (refusal_) return 0;
    if (!given(field)) {
      if (!whenAbsent) refuse(field, "", "required");
      return whenAbsent.value_or(0.0f);
    }
    std::optional<float> value = parseSingleReply(textOf(field));
    if (!value) {
      refuse(field, textOf(field), "must be a number");
      return 0;
    }
    std::string_view refusal = refusalInPlainWords(dialog, answer, *value);
    if (!refusal.empty()) refuse(field, textOf(field), refusal);
    return *value;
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
    terms.monthlyPayment = reader.number(LoanField::payment, dialog, &LoanTerms::monthlyPayment);
    return;
  }
  if (!reader.given(LoanField::paymentRate)) {
    reader.refuse(LoanField::payment, "", "required for a balloon, or payment-rate with amortized-years");
  }
  terms.paymentRate = reader.number(LoanField::paymentRate, dialog, &LoanTerms::paymentRate);
  terms.amortizationYears = reader.number(LoanField::amortizedYears, dialog, &LoanTerms::amortizationYears);
  if (reader.refusal()) return;
  terms.monthlyPayment = computeLevelPayment(terms.loanAmount, terms.paymentRate, terms.amortizationYears,
                                             program.levelPayment.paymentRoundUpAddend);
  terms.paymentComputed = true;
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
  terms.taxRate = reader.number(LoanField::tax, dialog, &LoanTerms::taxRate, 0.0f);
  terms.loanAmount = reader.number(LoanField::amount, dialog, &LoanTerms::loanAmount);
  if (terms.kind == LoanKind::balloon) {
    readBalloonPayment(reader, *loan.program, terms);
  } else {
    refuseBalloonFields(reader);
  }
  terms.annualRate = reader.number(LoanField::rate, dialog, &LoanTerms::annualRate);
  terms.termYears = reader.number(LoanField::years, dialog, &LoanTerms::termYears);
  terms.firstMonth = reader.number(LoanField::firstMonth, dialog, &LoanTerms::firstMonth);
  terms.firstYear = reader.number(LoanField::firstYear, dialog, &LoanTerms::firstYear);
  loan.address = {reader.text(LoanField::name), reader.text(LoanField::street), reader.text(LoanField::city)};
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
