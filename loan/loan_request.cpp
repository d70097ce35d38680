#include "loan/loan_request.h"

#include "schedule/amortization.h"
#include "schedule/arithmetics.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace qx {
namespace {

// Reads the answers one field at a time and keeps every refusal.
class LoanReader {
 public:
  explicit LoanReader(const LoanAnswers& answers) : answers_(answers) {}

  bool given(LoanField field) const { return answers_.given(field); }
  const std::string& textOf(LoanField field) const { return *answers_[field]; }
  std::string textOr(LoanField field, std::string otherwise) const {
    return given(field) ? textOf(field) : otherwise;
  }

  void refuse(LoanField field, std::string given, std::string_view reason) {
    refusals_.push_back(Refusal{std::string(nameOf(field)), std::move(given), std::string(reason)});
  }
  bool refused() const { return !refusals_.empty(); }
  Refusals& refusals() { return refusals_; }

  // A name or address, printed as given: no control character (it would
  // move the paper or drive the printer) and nothing that is not UTF-8.
  std::string text(LoanField field) {
    if (!given(field)) return "";
    if (std::optional<TextFault> fault = firstFault(textOf(field))) {
      refuse(field, "", "must not hold " + faultInWords(*fault));
    }
    return textOf(field);
  }

  // The answer as the office machine reads a number, through the field's
  // conditions, into its place in `terms`.
  void number(LoanField field, LoanTerms& terms, bool required = true) {
    if (!given(field)) {
      if (required) refuse(field, "", "required");
      return;
    }
    const Result<NumberAnswer, std::string> answer = readFieldNumber(textOf(field), rowOf(field).form);
    if (!answer) {
      refuse(field, textOf(field), answer.error());
      return;
    }
    if (const std::optional<Condition> failed = failedCondition(field, answer->value)) {
      refuse(field, textOf(field), plainWords(*failed));
      return;
    }
    keepNumber(terms, field, *answer);
  }

 private:
  const LoanAnswers& answers_;
  Refusals refusals_;
};

LoanKind kindOf(LoanReader& reader) {
  const std::string kind = reader.textOr(LoanField::kind, "conventional");
  if (kind == "balloon") return LoanKind::balloon;
  if (kind != "conventional") reader.refuse(LoanField::kind, kind, "must be conventional or balloon");
  return LoanKind::conventional;
}

// A balloon's payment is typed (payment) or computed (payment-rate with
// amortized-years), never both; where the dialog asks which, the answers
// say it.
void readBalloonPayment(LoanReader& reader, LoanTerms& terms) {
  const bool typed = reader.given(LoanField::payment);
  if (typed && (reader.given(LoanField::paymentRate) || reader.given(LoanField::amortizedYears))) {
    reader.refuse(LoanField::payment, reader.textOf(LoanField::payment),
                  "give either payment or payment-rate with amortized-years, not both");
  } else if (!typed && !reader.given(LoanField::paymentRate)) {
    // Neither way is given: its words name both, and no more is said of them.
    reader.refuse(LoanField::payment, "", "required for a balloon, or payment-rate with amortized-years");
    return;
  }
  terms.paymentComputed = !typed;
  if (typed) {
    reader.number(LoanField::payment, terms);
  } else {
    reader.number(LoanField::paymentRate, terms);
    reader.number(LoanField::amortizedYears, terms);
  }
}

// A conventional loan's payment is a scenario's chosen payment.
void refuseBalloonFields(LoanReader& reader) {
  for (LoanField field : {LoanField::paymentRate, LoanField::amortizedYears}) {
    if (reader.given(field)) reader.refuse(field, reader.textOf(field), "only for a balloon loan");
  }
}

// The loan's own answers, in the order the printer programs ask them.
void readTerms(LoanReader& reader, LoanTerms& terms) {
  reader.number(LoanField::tax, terms, false);
  reader.number(LoanField::amount, terms);
  if (terms.kind == LoanKind::balloon) {
    readBalloonPayment(reader, terms);
  } else {
    refuseBalloonFields(reader);
  }
  for (LoanField field : {LoanField::rate, LoanField::years, LoanField::firstMonth, LoanField::firstYear}) {
    reader.number(field, terms);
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

// An amount of extra principal: money above 0 and under ten billion; or why not.
Result<Cents, std::string> extraAmount(std::string_view text) {
  Result<Decimal, std::string> value = readInForm(text, NumberForm::money);
  if (!value) return std::move(value).error();
  if (!(*value < Decimal::whole(10'000'000'000))) return std::string("must be under 10,000,000,000");
  return exactMoney(*value);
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
    if (!month) {
      reader.refuse(LoanField::lump, std::string(one), kLumpForm);
      return;
    }
    const Result<Cents, std::string> amount = extraAmount(one.substr(0, at));
    const std::string reason = amount ? months.refusalOf(*month) : amount.error();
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
  const Result<Cents, std::string> extra = extraAmount(reader.textOf(LoanField::extra));
  if (!extra) {
    reader.refuse(LoanField::extra, reader.textOf(LoanField::extra), extra.error());
    return;
  }
  scenario.monthlyExtra = *extra;
  if (!reader.given(LoanField::extraFrom)) return;
  const std::string& fromText = reader.textOf(LoanField::extraFrom);
  const std::optional<PaymentMonth> from = monthNamed(fromText);
  const std::string reason = from ? months.refusalOf(*from) : std::string(kMonthForm);
  if (!reason.empty()) {
    reader.refuse(LoanField::extraFrom, fromText, reason);
    return;
  }
  scenario.extraFrom = from;
}

// A conventional loan's chosen payment is a larger payment than its own
// level payment: a smaller one would not repay it in its term.
void readChosenPayment(LoanReader& reader, const LoanTerms& terms, Scenario& scenario) {
  if (terms.kind != LoanKind::conventional || !reader.given(LoanField::payment)) return;
  const std::string& text = reader.textOf(LoanField::payment);
  const Result<Cents, std::string> payment = extraAmount(text);
  if (!payment) {
    reader.refuse(LoanField::payment, text, payment.error());
    return;
  }
  const TermFigures<ExactCents> figures = figuresOf(terms, ExactCents{});
  const std::optional<Cents> level =
      computeExactLevelPayment(figures.loanAmount, figures.annualRate, terms.termYears);
  if (level && *payment < *level) {
    reader.refuse(LoanField::payment, text,
                  "is below the loan's own monthly payment of " + moneyText(*level, true) +
                      ": a chosen payment is a larger one");
    return;
  }
  scenario.chosenPayment = *payment;
}

// A prepayment speed: a constant annual rate from 0 to 100%, or a multiple
// of the PSA ramp small enough that its 6% stays within 100% a year; one
// of the two. Kept to exact arithmetic's places.
void readPrepayment(LoanReader& reader, Scenario& scenario) {
  const bool byCpr = reader.given(LoanField::cpr);
  if (byCpr && reader.given(LoanField::psa)) {
    reader.refuse(LoanField::psa, reader.textOf(LoanField::psa), "give either cpr or psa, not both");
    return;
  }
  const LoanField field = byCpr ? LoanField::cpr : LoanField::psa;
  if (!reader.given(field)) return;
  const std::string& text = reader.textOf(field);
  const Result<Decimal, std::string> rate = readInForm(text, NumberForm::rate);
  if (!rate) {
    reader.refuse(field, text, rate.error());
    return;
  }
  const Decimal most = byCpr ? Decimal::whole(1) : Decimal{1666, 2};
  if (rate->isNegative() || most < *rate) {
    reader.refuse(field, text, byCpr ? "must be from 0 to 100%" : "must be from 0 to 1666%, where 6% CPR becomes 100%");
    return;
  }
  scenario.prepayment = {byCpr ? PrepaymentSpeed::Measure::cpr : PrepaymentSpeed::Measure::psa, exactRate(*rate)};
}

// The scenario is checked against the loan as agreed, so only once the
// loan's own answers are all taken.
void readScenario(LoanReader& reader, LoanTerms& terms) {
  if (reader.refused()) return;
  const PaymentMonth first = firstPaymentMonth(terms);
  const AgreedMonths months{first, monthOfPayment(paymentsOver(terms.termYears), first)};
  readChosenPayment(reader, terms, terms.scenario);
  readMonthlyExtra(reader, months, terms.scenario);
  readLumps(reader, months, terms.scenario);
  readPrepayment(reader, terms.scenario);
}

// A scenario is computed in exact cents; an explicit single precision is refused.
Arithmetic settleArithmetic(LoanReader& reader, const LoanTerms& terms, ArithmeticChoice choice) {
  if (reader.refused() || !terms.scenario.given()) return choice.arithmetic;
  if (choice.byOption && choice.arithmetic == Arithmetic::single) {
    for (LoanField field : {LoanField::extra, LoanField::lump, LoanField::payment, LoanField::cpr, LoanField::psa}) {
      if (reader.given(field)) {
        reader.refuse(field, reader.textOf(field),
                      "a scenario is computed in exact arithmetic, not --arithmetic single");
        break;
      }
    }
  }
  return Arithmetic::exact;
}

}  // namespace

Result<LoanRequest, Refusals> readLoan(const LoanAnswers& answers, ArithmeticChoice arithmetic) {
  LoanReader reader(answers);
  LoanRequest loan;
  loan.id = reader.textOr(LoanField::id, "");
  loan.terms.kind = kindOf(reader);
  readTerms(reader, loan.terms);
  loan.address = {reader.text(LoanField::name), reader.text(LoanField::street), reader.text(LoanField::city)};
  readScenario(reader, loan.terms);
  loan.arithmetic = settleArithmetic(reader, loan.terms, arithmetic);
  if (reader.refused()) return std::move(reader.refusals());
  return loan;
}

}  // namespace qx
