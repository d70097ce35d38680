#include "loan/loan_request.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <span>

#include "schedule/amortization.h"
#include "schedule/arithmetics.h"
#include "loan/credit_answers.h"
#include "loan/home_answers.h"
#include "schedule/payment_dates.h"
#include "schedule/rate_path.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace qx {
namespace {

// Reads the answers one field at a time and keeps every refusal.
class LoanReader {
 public:
  explicit LoanReader(const LoanAnswers& answers) : answers_(answers) {}

  bool given(LoanField field) const { return answers_.given(field); }
  bool givenOtherThanDefault(LoanField field) const { return qx::givenOtherThanDefault(answers_, field); }
  const std::string& textOf(LoanField field) const { return *answers_[field]; }
  std::string textOr(LoanField field, std::string otherwise) const {
    return given(field) ? textOf(field) : otherwise;
  }

  void refuse(LoanField field, std::string given, std::string_view reason) {
    refusals_.push_back(Refusal{std::string(nameOf(field)), std::move(given), std::string(reason)});
  }
  bool refused() const { return !refusals_.empty(); }
  bool refused(LoanField field) const {
    return std::ranges::any_of(refusals_, [&](const Refusal& refusal) { return refusal.field == nameOf(field); });
  }
  // Whether every one of the fields was given and taken.
  bool taken(std::initializer_list<LoanField> fields) const {
    return std::ranges::all_of(fields, [&](LoanField field) { return given(field) && !refused(field); });
  }
  void refuseAll(Refusals refusals) {
    refusals_.insert(refusals_.end(), std::make_move_iterator(refusals.begin()),
                     std::make_move_iterator(refusals.end()));
  }
  Refusals& refusals() { return refusals_; }
  const LoanAnswers& answers() const { return answers_; }

  // A name or address, printed as given: no control character (it would
  // move the paper or drive the printer) and nothing that is not UTF-8.
  std::string text(LoanField field) {
    if (!given(field)) return "";
    if (std::optional<TextFault> fault = firstFault(textOf(field))) {
      refuse(field, "", "must not hold " + faultInWords(*fault));
    }
    return textOf(field);
  }

  // A loan's id: printable UTF-8 with nothing invisible in it, kept in its
  // composed form, so that ids that read alike are one id.
  std::string key(LoanField field) {
    if (!given(field)) return "";
    if (std::optional<TextFault> fault = firstKeyFault(textOf(field))) {
      refuse(field, "", "must not hold " + faultInWords(*fault));
      return textOf(field);
    }
    return composed(textOf(field));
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

// "must be conventional, balloon or adjustable": a choice's refusal.
std::string oneOf(std::span<const std::string_view> choices) {
  std::string words = "must be ";
  for (size_t i = 0; i < choices.size(); ++i) {
    if (i > 0) words += i + 1 == choices.size() ? " or " : ", ";
    words += choices[i];
  }
  return words;
}

// The place of the answer among the field's choices; the first, the
// default, when it is not given or is refused.
size_t choiceOf(LoanReader& reader, LoanField field) {
  const std::span<const std::string_view> choices = rowOf(field).choices;
  if (!reader.given(field)) return 0;
  const std::string& text = reader.textOf(field);
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == text) return i;
  }
  reader.refuse(field, text, oneOf(choices));
  return 0;
}

LoanKind kindOf(LoanReader& reader) {
  constexpr LoanKind kKinds[] = {LoanKind::conventional, LoanKind::balloon, LoanKind::adjustable};
  static_assert(std::size(kKinds) == kLoanKinds.size(), "a kind for each name");
  return kKinds[choiceOf(reader, LoanField::kind)];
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

// The loan's own answers, in the order the printer programs ask them;
// then those of a loan that changes.
void readChangingTerms(LoanReader& reader, LoanTerms& terms);

void readTerms(LoanReader& reader, LoanTerms& terms) {
  reader.number(LoanField::tax, terms, false);
  // A home price gives the amount: the price less the down payment.
  reader.number(LoanField::amount, terms, !reader.given(LoanField::homePrice));
  if (terms.kind == LoanKind::balloon) {
    readBalloonPayment(reader, terms);
  } else {
    refuseBalloonFields(reader);
  }
  for (LoanField field : {LoanField::rate, LoanField::years, LoanField::firstMonth, LoanField::firstYear}) {
    reader.number(field, terms);
  }
  readChangingTerms(reader, terms);
}

// The home's answers, checked with the loan's amount; where the amount is
// not given, the price less the down payment is the amount.
void readHome(LoanReader& reader, LoanTerms& terms) {
  if (!asksHomeCosts(reader.answers())) return;
  const bool amountGiven = reader.given(LoanField::amount) && !reader.refused(LoanField::amount);
  const AmountAnswer amount{.amount = amountGiven ? std::optional(exactMoney(terms.loanAmount)) : std::nullopt,
                            .refused = reader.refused(LoanField::amount)};
  Result<HomeCosts, Refusals> costs = readHomeCosts(reader.answers(), amount);
  if (!costs) {
    reader.refuseAll(std::move(costs).error());
    return;
  }
  if (!reader.given(LoanField::amount)) {
    terms.loanAmount = asDecimal(costs->loanAmount);
    if (const std::optional<Condition> failed = failedCondition(LoanField::amount, nearestSingle(terms.loanAmount))) {
      reader.refuse(LoanField::homePrice, reader.textOf(LoanField::homePrice),
                    "makes a loan amount that " + std::string(plainWords(*failed)));
      return;
    }
  }
  terms.home = std::move(costs).value();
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
  if (terms.kind == LoanKind::balloon || !reader.given(LoanField::payment)) return;
  const std::string& text = reader.textOf(LoanField::payment);
  if (changesOverTime(terms)) {
    reader.refuse(LoanField::payment, text,
                  "is for a level monthly payment: this loan's payment changes as its terms say; give extra");
    return;
  }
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

// ---- A loan that changes ----------------------------------------------

constexpr LoanField kAdjustableFields[] = {
    LoanField::fixedYears,  LoanField::adjustMonths, LoanField::margin,      LoanField::index,
    LoanField::rounding,    LoanField::firstCap,     LoanField::periodicCap, LoanField::lifetimeCap,
    LoanField::floor,       LoanField::worstCase,    LoanField::bestCase,
};

// The most values an index path takes: one a month for forty years.
constexpr size_t kMostIndexValues = 480;

// "yes" or "no"; not given is no.
bool flagOf(LoanReader& reader, LoanField field) { return choiceOf(reader, field) == 1; }

// "4.5%", or "4.5%@01-2032", several with ';' between: one undated value
// first at most, then dated ones in order of their months.
void readIndexPath(LoanReader& reader, LoanTerms& terms) {
  std::string_view all = reader.textOf(LoanField::index);
  std::vector<IndexValue> path;
  while (!all.empty()) {
    const size_t end = all.find(';');
    const std::string_view one = all.substr(0, end);
    all = end == std::string_view::npos ? std::string_view{} : all.substr(end + 1);
    const size_t at = one.find('@');
    IndexValue value;
    std::string reason;
    if (at != std::string_view::npos) {
      value.from = monthNamed(one.substr(at + 1));
      if (!value.from) reason = "must be RATE or RATE@MM-YYYY, as 4.5%@01-2032";
    }
    const Result<NumberAnswer, std::string> rate = readFieldNumber(one.substr(0, at), NumberForm::rate);
    if (reason.empty() && !rate) reason = rate.error();
    if (reason.empty()) {
      if (const std::optional<Condition> failed = failedCondition(LoanField::rate, rate->value)) {
        reason = plainWords(*failed);
      }
    }
    if (reason.empty() && !path.empty() && !value.from) reason = "an undated value comes first, alone";
    if (reason.empty() && value.from && !path.empty() && path.back().from &&
        paymentNumberIn(*value.from, *path.back().from) <= 1) {
      reason = "is out of order: it must come after " + monthText(*path.back().from);
    }
    if (reason.empty() && path.size() == kMostIndexValues) reason = "is one value too many: 480 at most";
    if (!reason.empty()) {
      reader.refuse(LoanField::index, std::string(one), reason);
      return;
    }
    value.rate = rate->typed;
    path.push_back(value);
  }
  terms.index = std::move(path);
}

// Which way the changes go: along the index, or one of the cases; one of them.
void readRatePath(LoanReader& reader, LoanTerms& terms) {
  const bool worst = flagOf(reader, LoanField::worstCase);
  const bool best = flagOf(reader, LoanField::bestCase);
  if (worst && best) reader.refuse(LoanField::bestCase, "", "not with worst-case");
  terms.ratePath = worst ? RatePath::worstCase : best ? RatePath::bestCase : RatePath::index;
  if (!reader.given(LoanField::index)) {
    if (!worst && !best) reader.refuse(LoanField::index, "", "required, or worst-case or best-case");
    return;
  }
  if (worst || best) {
    reader.refuse(LoanField::index, reader.textOf(LoanField::index),
                  std::string("not with ") + (worst ? "worst-case" : "best-case"));
    return;
  }
  readIndexPath(reader, terms);
}

// What the adjustable answers must say of each other, of those taken.
void checkAdjustable(LoanReader& reader, const LoanTerms& terms) {
  if (reader.taken({LoanField::fixedYears, LoanField::years}) && !(terms.fixedYears < terms.termYears)) {
    reader.refuse(LoanField::fixedYears, reader.textOf(LoanField::fixedYears),
                  "must be less than years, " + reader.textOf(LoanField::years) + ": the rate changes within the term");
  }
  const Decimal highest = exactRate(terms.annualRate) + exactRate(terms.lifetimeCap);
  const LoanField lowest = reader.given(LoanField::floor) ? LoanField::floor : LoanField::margin;
  if (!reader.taken({LoanField::rate, LoanField::lifetimeCap, lowest})) {
    // Not both given: nothing to compare.
  } else if (!(highest < Decimal::whole(1))) {
    reader.refuse(LoanField::lifetimeCap, reader.textOf(LoanField::lifetimeCap),
                  "takes the rate to 100% or more above the initial " + percentText(terms.annualRate));
  } else if (highest < exactRate(terms.rateFloor)) {
    // The floor not given is the margin.
    reader.refuse(lowest, reader.textOf(lowest),
                  "is above the highest rate, the initial rate and the lifetime cap: " + percentText(highest));
  }
  if (terms.ratePath != RatePath::index || reader.refused()) return;
  const std::vector<PaymentMonth> changes = changeMonthsOf(terms, scheduledPayments(terms));
  if (!changes.empty() && !indexAt(terms.index, changes.front())) {
    reader.refuse(LoanField::index, reader.textOf(LoanField::index),
                  "has no value for the first change, " + monthText(changes.front()) +
                      ": date one then or before, or give one undated");
  }
}

void readAdjustable(LoanReader& reader, LoanTerms& terms) {
  if (terms.kind != LoanKind::adjustable) {
    for (LoanField field : kAdjustableFields) {
      if (reader.givenOtherThanDefault(field)) {
        reader.refuse(field, reader.given(field) ? reader.textOf(field) : "", "only for kind adjustable");
      }
    }
    return;
  }
  reader.number(LoanField::fixedYears, terms);
  terms.adjustMonths = 12;
  reader.number(LoanField::adjustMonths, terms, false);
  reader.number(LoanField::margin, terms);
  terms.rounding = std::array{RateRounding::nearest, RateRounding::up,
                              RateRounding::down}[choiceOf(reader, LoanField::rounding)];
  for (LoanField cap : {LoanField::firstCap, LoanField::periodicCap, LoanField::lifetimeCap}) reader.number(cap, terms);
  terms.rateFloor = terms.margin;
  reader.number(LoanField::floor, terms, false);
  readRatePath(reader, terms);
  checkAdjustable(reader, terms);
}

void readChangingTerms(LoanReader& reader, LoanTerms& terms) {
  readAdjustable(reader, terms);
  reader.number(LoanField::interestOnlyYears, terms, false);
  if (reader.taken({LoanField::interestOnlyYears, LoanField::years}) && terms.interestOnlyYears > 0 &&
      !(terms.interestOnlyYears < terms.termYears)) {
    reader.refuse(LoanField::interestOnlyYears, reader.textOf(LoanField::interestOnlyYears),
                  "must be less than years, " + reader.textOf(LoanField::years));
  }
  constexpr PaymentFrequency kFrequencies[] = {PaymentFrequency::monthly, PaymentFrequency::biweekly,
                                               PaymentFrequency::acceleratedBiweekly};
  terms.frequency = kFrequencies[choiceOf(reader, LoanField::frequency)];
  if (terms.kind == LoanKind::balloon && terms.frequency != PaymentFrequency::monthly) {
    reader.refuse(LoanField::frequency, reader.textOf(LoanField::frequency), "not for a balloon loan");
  }
  if (terms.kind == LoanKind::adjustable && terms.frequency != PaymentFrequency::monthly) {
    reader.refuse(LoanField::frequency, reader.textOf(LoanField::frequency),
                  "not for an adjustable loan, which is paid monthly");
  }
  terms.prepay = choiceOf(reader, LoanField::prepay) == 1 ? Prepayment::recast : Prepayment::shorten;
}

// A recast lowers the payment after extra principal, to the same end.
void readRecast(LoanReader& reader, const LoanTerms& terms) {
  if (terms.prepay != Prepayment::recast) return;
  const std::string& text = reader.textOf(LoanField::prepay);
  if (terms.kind == LoanKind::balloon) {
    reader.refuse(LoanField::prepay, text, "not for a balloon loan, whose payment is as agreed");
  } else if (terms.scenario.monthlyExtra == Cents{} && terms.scenario.lumps.empty()) {
    reader.refuse(LoanField::prepay, text, "only with extra or lump");
  }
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
  const PaymentCalendar calendar = paymentCalendarOf(terms);
  const AgreedMonths months{calendar.first, calendar.monthOf(scheduledPayments(terms))};
  readChosenPayment(reader, terms, terms.scenario);
  readMonthlyExtra(reader, months, terms.scenario);
  readLumps(reader, months, terms.scenario);
  readRecast(reader, terms);
  readPrepayment(reader, terms.scenario);
  // A speed prepays a share of a level loan's balance; a loan that changes sets its payments its own way.
  if (terms.scenario.prepayment.given() && changesOverTime(terms)) {
    const LoanField speed = reader.given(LoanField::cpr) ? LoanField::cpr : LoanField::psa;
    reader.refuse(speed, reader.textOf(speed), "not for a loan that changes: give extra or lump");
  }
}

// The cost of credit's answers, checked against the loan once it is taken
// (each answer's own form even when it is not).
void readCredit(LoanReader& reader, LoanTerms& terms) {
  if (!asksCostOfCredit(reader.answers())) return;
  Result<CreditTerms, Refusals> credit = readCreditTerms(reader.answers(), terms, reader.refused());
  if (!credit) {
    reader.refuseAll(std::move(credit).error());
    return;
  }
  terms.credit = *credit;
}

// The whole monthly payment and the cost of credit are of monthly
// payments: their escrow, insurance and APR periods are months.
void refuseBiweeklyWithMonthlyCosts(LoanReader& reader, const LoanTerms& terms) {
  if (terms.frequency == PaymentFrequency::monthly) return;
  if (asksHomeCosts(reader.answers()) || asksCostOfCredit(reader.answers())) {
    reader.refuse(LoanField::frequency, reader.textOf(LoanField::frequency),
                  "not with the whole monthly payment or the cost of credit, which are of monthly payments");
  }
}

// The first field given of those that select exact arithmetic, and the
// words of its refusal beside an explicit single precision.
struct ExactOnly {
  std::optional<LoanField> field;
  std::string_view what;
};
ExactOnly exactOnlyField(const LoanReader& reader, const LoanTerms& terms) {
  struct Group {
    bool asked;
    bool (*among)(LoanField);
    std::string_view what;
    bool beyondDefault;  // a choice given as its default selects nothing
  };
  const Group groups[] = {
      {changesOverTime(terms), [](LoanField field) { return field == LoanField::kind || isChangingField(field); },
       "a loan that changes", true},
      {terms.scenario.given(),
       [](LoanField field) {
         return field == LoanField::extra || field == LoanField::lump || field == LoanField::payment ||
                field == LoanField::cpr || field == LoanField::psa;
       },
       "a scenario", false},
      {terms.home.has_value(), isHomeField, "the whole monthly payment", false},
      {terms.credit.has_value(), isCreditField, "the cost of credit", false}};
  for (const Group& group : groups) {
    for (size_t i = 0; group.asked && i < static_cast<size_t>(LoanField::count); ++i) {
      const LoanField field = static_cast<LoanField>(i);
      const bool given = group.beyondDefault ? reader.givenOtherThanDefault(field) : reader.given(field);
      if (group.among(field) && given) return {field, group.what};
    }
  }
  return {};
}

// A scenario, a loan that changes, the whole monthly payment and the cost
// of credit are computed in exact cents; an explicit single precision is
// refused.
Arithmetic settleArithmetic(LoanReader& reader, const LoanTerms& terms, ArithmeticChoice choice) {
  if (reader.refused()) return choice.arithmetic;
  const bool exactOnlyTerms = terms.scenario.given() || changesOverTime(terms) || terms.home || terms.credit;
  if (!exactOnlyTerms) return choice.arithmetic;
  const ExactOnly exactOnly = exactOnlyField(reader, terms);
  if (exactOnly.field && choice.byOption && choice.arithmetic == Arithmetic::single) {
    reader.refuse(*exactOnly.field, reader.textOf(*exactOnly.field),
                  std::string(exactOnly.what) + " is computed in exact arithmetic, not --arithmetic single");
  }
  return Arithmetic::exact;
}

}  // namespace

Result<LoanRequest, Refusals> readLoan(const LoanAnswers& answers, ArithmeticChoice arithmetic) {
  LoanReader reader(answers);
  LoanRequest loan;
  loan.id = reader.key(LoanField::id);
  loan.terms.kind = kindOf(reader);
  readTerms(reader, loan.terms);
  readHome(reader, loan.terms);
  loan.address = {reader.text(LoanField::name), reader.text(LoanField::street), reader.text(LoanField::city)};
  readScenario(reader, loan.terms);
  readCredit(reader, loan.terms);
  refuseBiweeklyWithMonthlyCosts(reader, loan.terms);
  loan.arithmetic = settleArithmetic(reader, loan.terms, arithmetic);
  if (reader.refused()) return std::move(reader.refusals());
  return loan;
}

}  // namespace qx
