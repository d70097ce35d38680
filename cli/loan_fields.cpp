#include "cli/loan_fields.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "dialog/terms_dialog.h"
#include "schedule/amortization.h"
#include "text/number_input.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace qx {

std::string_view nameOf(LoanField field) { return kLoanFields[static_cast<size_t>(field)].name; }

std::optional<LoanField> loanFieldNamed(std::string_view name) {
  for (size_t i = 0; i < kLoanFields.size(); ++i) {
    if (kLoanFields[i].name == name) return static_cast<LoanField>(i);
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

// The field that gives each answer the dialog asks for. The tax rate alone
// may be left out: 0 switches its projection off.
struct AnswerField {
  float LoanTerms::*answer;
  LoanField field;
  bool required = true;
};

constexpr AnswerField kAnswerFields[] = {
    {&LoanTerms::taxRate, LoanField::tax, false},
    {&LoanTerms::loanAmount, LoanField::amount},
    {&LoanTerms::paymentRate, LoanField::paymentRate},
    {&LoanTerms::amortizationYears, LoanField::amortizedYears},
    {&LoanTerms::monthlyPayment, LoanField::payment},
    {&LoanTerms::annualRate, LoanField::rate},
    {&LoanTerms::termYears, LoanField::years},
    {&LoanTerms::firstMonth, LoanField::firstMonth},
    {&LoanTerms::firstYear, LoanField::firstYear},
};

// A question added to the dialog without its field here fails every loan
// read, so the first test of the command shows it.
const AnswerField& fieldGiving(float LoanTerms::*answer) {
  const auto* found = std::ranges::find(kAnswerFields, answer, &AnswerField::answer);
  if (found == std::end(kAnswerFields)) throw std::logic_error("a question of the dialog has no loan field");
  return *found;
}

// A balloon's payment is typed (payment) or computed (payment-rate with
// amortized-years), never both.
TermsPart paymentWayGiven(LoanReader& reader) {
  const bool typed = reader.given(LoanField::payment);
  if (typed && (reader.given(LoanField::paymentRate) || reader.given(LoanField::amortizedYears))) {
    reader.refuse(LoanField::payment, reader.textOf(LoanField::payment),
                  "give either payment or payment-rate with amortized-years, not both");
  }
  if (!typed && !reader.given(LoanField::paymentRate)) {
    reader.refuse(LoanField::payment, "", "required for a balloon, or payment-rate with amortized-years");
  }
  return typed ? TermsPart::typedPayment : TermsPart::computedPayment;
}

void refuseBalloonFields(LoanReader& reader) {
  // A conventional loan's payment is a scenario's chosen payment.
  for (LoanField field : {LoanField::paymentRate, LoanField::amortizedYears}) {
    if (reader.given(field)) reader.refuse(field, reader.textOf(field), "only for a balloon loan");
  }
}

// Reads the answers in the order the program's dialog asks them.
void readDialogAnswers(LoanReader& reader, const PrinterProgramProfile& program, LoanTerms& terms) {
  const TermsDialogProfile& dialog = program.termsDialog;
  std::optional<TermsPart> part;
  std::optional<TermsPart> paymentWay;
  for (size_t i = 0; i < askedAnswerCount(dialog); ++i) {
    const AskedAnswer asked = askedAnswer(dialog, i);
    if (asked.part != part) {
      if (part == TermsPart::computedPayment && paymentWay == part && !reader.refusal()) {
        computeBalloonPayment(terms, program.levelPayment.paymentRoundUpAddend);
      }
      if (isPaymentWay(asked.part) && !paymentWay) paymentWay = paymentWayGiven(reader);
      // Where a balloon's dialog asks for its payment, a conventional one's has none.
      if (asked.part == TermsPart::terms && !paymentWay) refuseBalloonFields(reader);
      part = asked.part;
    }
    if (isPaymentWay(asked.part) && asked.part != paymentWay) continue;
    const AnswerField& field = fieldGiving(asked.answer);
    reader.number(field.field, dialog, terms, asked.answer, field.required);
  }
}

constexpr std::string_view kMonthForm = "must be a month as MM-YYYY";
constexpr std::string_view kLumpForm = "must be AMOUNT@MM-YYYY, as 5000@06-2030";

// "06-2030" as a month, or nothing.
std::optional<PaymentMonth> monthNamed(std::string_view text) {
  if (text.size() != 7 || text[2] != '-') return std::nullopt;
  for (size_t i : {0, 1, 3, 4, 5, 6}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  PaymentMonth month{(text[0] - '0') * 10 + (text[1] - '0'),
                     ((text[3] - '0') * 10 + (text[4] - '0')) * 100 + (text[5] - '0') * 10 + (text[6] - '0')};
  if (month.month < 1 || month.month > 12) return std::nullopt;
  return month;
}

// An amount of extra principal: a decimal above 0 and under ten billion,
// taken to the cent; or the reason it is refused.
std::optional<Cents> extraAmount(std::string_view text, std::string& reason) {
  const std::optional<Decimal> value = parseDecimal(text);
  if (!value || text.empty()) {
    reason = "must be an amount";
    return std::nullopt;
  }
  const Cents cents = toCents(*value);
  if (cents.value <= 0) {
    reason = "must be more than 0";
  } else if (cents.value >= 1'000'000'000'000) {
    reason = "must be under 10,000,000,000";
  } else {
    return cents;
  }
  return std::nullopt;
}

// The months of the loan as agreed, from its first payment to its last.
struct AgreedMonths {
  PaymentMonth first;
  PaymentMonth last;

  // Why `month` cannot take an extra payment, or "" when it can.
  std::string refusalOf(PaymentMonth month) const {
    if (paymentNumberIn(month, first) < 1) return "is before the first payment, " + monthText(first);
    if (paymentNumberIn(month, last) > 1) return "is after the last payment, " + monthText(last);
    return "";
  }
};

void readLumps(LoanReader& reader, const AgreedMonths& months, Scenario& scenario) {
  if (!reader.given(LoanField::lump)) return;
  std::string_view all = reader.textOf(LoanField::lump);
  while (!all.empty()) {
    const size_t end = all.find(';');
    const std::string_view one = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view{} : all.substr(end + 1);
    const size_t at = one.find('@');
    const std::optional<PaymentMonth> month =
        at == std::string_view::npos ? std::nullopt : monthNamed(one.substr(at + 1));
    std::string reason;
    if (!month) {
      reader.refuse(LoanField::lump, std::string(one), kLumpForm);
      return;
    }
    const std::optional<Cents> amount = extraAmount(one.substr(0, at), reason);
    if (reason.empty()) reason = months.refusalOf(*month);
    if (!reason.empty()) {
      reader.refuse(LoanField::lump, std::string(one), reason);
      return;
    }
    scenario.lumps.push_back({*amount, *month});
  }
}

void readMonthlyExtra(LoanReader& reader, const AgreedMonths& months, Scenario& scenario) {
  if (reader.given(LoanField::extraFrom) && !reader.given(LoanField::extra)) {
    reader.refuse(LoanField::extraFrom, reader.textOf(LoanField::extraFrom), "only with extra");
    return;
  }
  if (!reader.given(LoanField::extra)) return;
  std::string reason;
  const std::optional<Cents> extra = extraAmount(reader.textOf(LoanField::extra), reason);
  if (!extra) {
    reader.refuse(LoanField::extra, reader.textOf(LoanField::extra), reason);
    return;
  }
  scenario.monthlyExtra = *extra;
  if (!reader.given(LoanField::extraFrom)) return;
  const std::string& fromText = reader.textOf(LoanField::extraFrom);
  const std::optional<PaymentMonth> from = monthNamed(fromText);
  reason = from ? months.refusalOf(*from) : std::string(kMonthForm);
  if (!reason.empty()) {
    reader.refuse(LoanField::extraFrom, fromText, reason);
    return;
  }
  scenario.extraFrom = from;
}

// A conventional loan's chosen payment must at least pay the first month's interest.
void readChosenPayment(LoanReader& reader, const LoanTerms& terms, Scenario& scenario) {
  if (terms.kind != LoanKind::conventional || !reader.given(LoanField::payment)) return;
  const std::string& text = reader.textOf(LoanField::payment);
  std::string reason;
  const std::optional<Cents> payment = extraAmount(text, reason);
  const Cents firstInterest =
      interestFor(toCents(terms.typed.loanAmount), monthlyRateOf(terms.typed.annualRate));
  if (payment && *payment < firstInterest) {
    reason = "does not cover the first month's interest of " + moneyText(firstInterest, false);
  }
  if (!reason.empty()) {
    reader.refuse(LoanField::payment, text, reason);
    return;
  }
  scenario.chosenPayment = payment;
}

void readScenario(LoanReader& reader, LoanTerms& terms) {
  if (reader.refusal()) return;
  const PaymentMonth first = firstPaymentMonth(terms);
  const AgreedMonths months{first, monthOfPayment(paymentsOver(terms.termYears), first)};
  readChosenPayment(reader, terms, terms.scenario);
  readMonthlyExtra(reader, months, terms.scenario);
  readLumps(reader, months, terms.scenario);
}

// A scenario is computed in exact cents; an explicit single precision is refused.
void settleArithmetic(LoanReader& reader, const LoanTerms& terms, ArithmeticChoice choice, LoanRequest& loan) {
  loan.arithmetic = choice.arithmetic;
  if (reader.refusal() || !terms.scenario.given()) return;
  if (choice.byOption && choice.arithmetic == Arithmetic::single) {
    for (LoanField field : {LoanField::extra, LoanField::lump, LoanField::payment}) {
      if (reader.given(field)) {
        reader.refuse(field, reader.textOf(field), "a scenario is computed in exact arithmetic, not --arithmetic single");
        return;
      }
    }
  }
  loan.arithmetic = Arithmetic::exact;
}

LoanRequest readAnswers(LoanReader& reader, ArithmeticChoice arithmetic) {
  LoanRequest loan;
  loan.id = reader.textOr(LoanField::id, "");
  LoanTerms& terms = loan.terms;
  terms.kind = kindOf(reader);
  loan.program = terms.kind == LoanKind::balloon ? &kQX004Profile : &kQX002Profile;
  readDialogAnswers(reader, *loan.program, terms);
  loan.address = {reader.text(LoanField::name), reader.text(LoanField::street), reader.text(LoanField::city)};
  readScenario(reader, terms);
  settleArithmetic(reader, terms, arithmetic, loan);
  return loan;
}

}  // namespace

bool asksScenario(const LoanAnswers& answers) {
  for (LoanField field : {LoanField::extra, LoanField::extraFrom, LoanField::lump}) {
    if (answers[field] && !answers[field]->empty()) return true;
  }
  return false;
}

LoanReading readLoan(const LoanAnswers& answers, ArithmeticChoice arithmetic) {
  LoanReader reader(answers);
  LoanRequest loan = readAnswers(reader, arithmetic);
  if (reader.refusal()) return {std::nullopt, *reader.refusal()};
  return {std::move(loan), {}};
}

}  // namespace qx
