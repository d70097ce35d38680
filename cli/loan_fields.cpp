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

// Thrown inside the reading only, to stop at the first refusal.
struct Refused {
  LoanRefusal refusal;
};

[[noreturn]] void refuse(LoanField field, std::string given, std::string_view reason) {
  throw Refused{{std::string(nameOf(field)), std::move(given), std::string(reason)}};
}

bool given(const LoanAnswers& answers, LoanField field) {
  return answers[field].has_value() && !answers[field]->empty();
}

// The answer as the dialog would read it, then through the dialog's checks.
float checkedNumber(const LoanAnswers& answers, LoanField field, const TermsDialogProfile& dialog,
                    float LoanTerms::*answer, std::optional<float> whenAbsent = std::nullopt) {
  if (!given(answers, field)) {
    if (whenAbsent) return *whenAbsent;
    refuse(field, "", "required");
  }
  const std::string& text = *answers[field];
  std::optional<float> value = parseSingleReply(text);
  if (!value) refuse(field, text, "must be a number");
  std::string_view refusal = refusalInPlainWords(dialog, answer, *value);
  if (!refusal.empty()) refuse(field, text, refusal);
  return *value;
}

LoanKind kindOf(const LoanAnswers& answers) {
  if (!given(answers, LoanField::kind) || *answers[LoanField::kind] == "conventional") {
    return LoanKind::conventional;
  }
  if (*answers[LoanField::kind] == "balloon") return LoanKind::balloon;
  refuse(LoanField::kind, *answers[LoanField::kind], "must be conventional or balloon");
}

void readBalloonPayment(const LoanAnswers& answers, const PrinterProgramProfile& program,
                        LoanTerms& terms) {
  const TermsDialogProfile& dialog = program.termsDialog;
  const bool typed = given(answers, LoanField::payment);
  if (typed && (given(answers, LoanField::paymentRate) || given(answers, LoanField::amortizedYears))) {
    refuse(LoanField::payment, *answers[LoanField::payment],
           "give either payment or payment-rate with amortized-years, not both");
  }
  if (typed) {
    terms.monthlyPayment = checkedNumber(answers, LoanField::payment, dialog, &LoanTerms::monthlyPayment);
    return;
  }
  if (!given(answers, LoanField::paymentRate)) {
    refuse(LoanField::payment, "", "required for a balloon, or payment-rate with amortized-years");
  }
  terms.paymentRate = checkedNumber(answers, LoanField::paymentRate, dialog, &LoanTerms::paymentRate);
  terms.amortizationYears =
      checkedNumber(answers, LoanField::amortizedYears, dialog, &LoanTerms::amortizationYears);
  terms.monthlyPayment = computeLevelPayment(terms.loanAmount, terms.paymentRate, terms.amortizationYears,
                                             program.levelPayment.paymentRoundUpAddend);
  terms.paymentComputed = true;
}

void refuseBalloonFields(const LoanAnswers& answers) {
  for (LoanField field : {LoanField::payment, LoanField::paymentRate, LoanField::amortizedYears}) {
    if (given(answers, field)) refuse(field, *answers[field], "only for a balloon loan");
  }
}

std::string textOf(const LoanAnswers& answers, LoanField field) {
  return answers[field].value_or(std::string());
}

LoanRequest readChecked(const LoanAnswers& answers) {
  LoanRequest loan;
  loan.id = textOf(answers, LoanField::id);
  LoanTerms& terms = loan.terms;
  terms.kind = kindOf(answers);
  loan.program = terms.kind == LoanKind::balloon ? &kQX004Profile : &kQX002Profile;
  const TermsDialogProfile& dialog = loan.program->termsDialog;
  terms.taxRate = checkedNumber(answers, LoanField::tax, dialog, &LoanTerms::taxRate, 0.0f);
  terms.loanAmount = checkedNumber(answers, LoanField::amount, dialog, &LoanTerms::loanAmount);
  if (terms.kind == LoanKind::balloon) {
    readBalloonPayment(answers, *loan.program, terms);
  } else {
    refuseBalloonFields(answers);
  }
  terms.annualRate = checkedNumber(answers, LoanField::rate, dialog, &LoanTerms::annualRate);
  terms.termYears = checkedNumber(answers, LoanField::years, dialog, &LoanTerms::termYears);
  terms.firstMonth = checkedNumber(answers, LoanField::firstMonth, dialog, &LoanTerms::firstMonth);
  terms.firstYear = checkedNumber(answers, LoanField::firstYear, dialog, &LoanTerms::firstYear);
  loan.address = {textOf(answers, LoanField::name), textOf(answers, LoanField::street),
                  textOf(answers, LoanField::city)};
  return loan;
}

}  // namespace

LoanReading readLoan(const LoanAnswers& answers) {
  try {
    return {readChecked(answers), {}};
  } catch (const Refused& refused) {
    return {std::nullopt, refused.refusal};
  }
}

}  // namespace qx
