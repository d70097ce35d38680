/*
 * Turns the typed answers on closing, points, fees and a disclosed APR into CreditTerms, or into a
 * list of refusals. Reading has two stages that share one CreditReader. First each answer is read
 * alone by its form and limits, and refusals pile up so that they can be shown together. Only when
 * that list is empty and the loan itself was accepted are defaults filled in and the terms checked
 * against the first payment and the amount, since those checks compute with the loan's values.
 */
#include "loan/credit_answers.h"

#include <string>

#include "credit/cost_of_credit.h"
#include "loan/answer_forms.h"
#include "schedule/arithmetics.h"
#include "text/number_text.h"

namespace qx {
namespace {

constexpr std::string_view kZeroOrMore = "must be 0 or more";
// Exclusive: exactly ten billion is refused. The bound is compared as a Decimal, before the value
// is turned into cents.
constexpr Decimal kDollarsLimit = {10'000'000'000, 0};

// Borrows the answers, which must outlive it. An empty result from a read means either not given
// or refused, and refused() tells whether anything was refused.
class CreditReader {
 public:
  explicit CreditReader(const LoanAnswers& answers) : answers_(answers) {}

  const std::string* text(LoanField field) const { return answers_.given(field) ? &*answers_[field] : nullptr; }

  void refuse(LoanField field, std::string reason) {
    const std::string* given = text(field);
    refusals_.push_back(Refusal{std::string(nameOf(field)), given ? *given : "", std::move(reason)});
  }

  // A number in its field's form, or nothing (refused, or not given).
  std::optional<Decimal> number(LoanField field) {
    const std::string* given = text(field);
    if (given == nullptr) return std::nullopt;
    const NumberForm form = rowOf(field).form;
    Result<Decimal, std::string> value = form == NumberForm::money ? readAmount(*given) : readInForm(*given, form);
    if (!value) {
      refuse(field, value.error());
      return std::nullopt;
    }
    return *value;
  }

  // Dollars of 0 or more, under ten billion.
  std::optional<Cents> dollars(LoanField field) {
    const std::optional<Decimal> value = number(field);
    if (!value) return std::nullopt;
    if (value->isNegative()) return refused(field, kZeroOrMore);
    if (!(*value < kDollarsLimit)) return refused(field, "must be under 10,000,000,000");
    return toCents(*value);
  }

  // A percent from 0 to `most`.
  std::optional<Decimal> percent(LoanField field, int most, std::string_view above) {
    const std::optional<Decimal> value = number(field);
    if (!value) return std::nullopt;
    if (value->isNegative()) return refused(field, kZeroOrMore);
    if (Decimal::whole(most) < *value) return refused(field, above);
    return value;
  }

  std::optional<CalendarDate> date(LoanField field) {
    const std::string* given = text(field);
    if (given == nullptr) return std::nullopt;
    const std::optional<CalendarDate> day = parseDateText(*given);
    if (!day) refuse(field, "must be a date as MM-DD-YYYY");
    return day;
  }

  bool refused() const { return !refusals_.empty(); }
  Refusals& refusals() { return refusals_; }

 private:
  std::nullopt_t refused(LoanField field, std::string_view reason) {
    refuse(field, std::string(reason));
    return std::nullopt;
  }

  const LoanAnswers& answers_;
  Refusals refusals_;
};

// The day of the first payment's month a year before it: a closing before
// it is a slip of the year.
bool withinAYear(CalendarDate closing, CalendarDate firstPayment) {
  // For a first payment on 02-01-2025 this is 02-01-2024, and a closing on that very day still
  // passes.
  const CalendarDate yearBefore{.year = firstPayment.year - 1, .month = firstPayment.month, .day = 1};
  return dayNumber(closing) >= dayNumber(yearBefore);
}

// The closing is before the first payment and within a year of it; what
// is paid at closing leaves something financed.
void checkAgainstLoan(CreditReader& reader, const CreditTerms& credit, const LoanTerms& loan,
                      const LoanAnswers& answers) {
  const CalendarDate first = firstPaymentDate(loan);
  // A default closing needs no check of its dates: it is built a month before the first payment.
  if (answers.given(LoanField::closingDate)) {
    if (dayNumber(credit.closingDate) >= dayNumber(first)) {
      reader.refuse(LoanField::closingDate, "must be before the first payment, " + dateText(first));
      return;
    }
    if (!withinAYear(credit.closingDate, first)) {
      reader.refuse(LoanField::closingDate, "must be within a year before the first payment, " + dateText(first));
      return;
    }
  }
  const Cents amount = exactMoney(loan.loanAmount);
  const Cents prepaid = prepaidInterestOf(credit.closingDate, first, amount, loan.annualRate).amount;
  const Cents atClosing = pointsInDollars(credit.points, amount) + credit.fees + prepaid;
  // Costs equal to the loan are refused too, as nothing would be left. With 99 points and $2,000
  // of fees on $162,000, 160,380 + 2,000 is 162,380, so the terms are refused at fees.
  if (atClosing < amount) return;
  const LoanField field = answers.given(LoanField::fees) ? LoanField::fees : LoanField::points;
  reader.refuse(field, "leaves nothing financed: the points, fees and prepaid interest come to " +
                           moneyText(atClosing, true) + " of a loan of " + moneyText(amount, true));
}

}  // namespace

CalendarDate firstPaymentDate(const LoanTerms& loan) {
  const PaymentMonth month = firstPaymentMonth(loan);
  return {.year = month.year, .month = month.month, .day = 1};
}

CreditTerms defaultCreditTerms(const LoanTerms& loan) {
  return {.closingDate = monthBefore(firstPaymentDate(loan))};
}

Result<CreditTerms, Refusals> readCreditTerms(const LoanAnswers& answers, const LoanTerms& loan, bool loanRefused) {
  CreditReader reader(answers);
  const std::optional<CalendarDate> closing = reader.date(LoanField::closingDate);
  const std::optional<Decimal> points = reader.percent(LoanField::points, 100, "must be 100% of the loan or less");
  const std::optional<Cents> fees = reader.dollars(LoanField::fees);
  std::optional<Decimal> disclosed = reader.number(LoanField::disclosedApr);
  // The rate is held as a fraction here, so 4.25% is 0.0425 and whole(1) stands for 100%, which is
  // itself refused.
  if (disclosed && (disclosed->isNegative() || !(*disclosed < Decimal::whole(1)))) {
    reader.refuse(LoanField::disclosedApr, disclosed->isNegative() ? std::string(kZeroOrMore) : "must be below 100%");
    disclosed.reset();
  }
  const std::optional<Cents> charge = reader.dollars(LoanField::disclosedFinanceCharge);
  // Tests whether the APR was given, not whether it was read, so a refused APR does not draw a
  // second refusal here.
  if (answers.given(LoanField::disclosedFinanceCharge) && !answers.given(LoanField::disclosedApr)) {
    reader.refuse(LoanField::disclosedFinanceCharge, "only with disclosed-apr");
  }
  // Nothing below may run on a refused loan, as it computes from the loan's terms. With
  // loanRefused the list returned can be empty and is still an error.
  if (reader.refused() || loanRefused) return std::move(reader.refusals());
  CreditTerms credit = defaultCreditTerms(loan);
  if (closing) credit.closingDate = *closing;
  // Empty means not given by now, since a refused answer has already returned above.
  credit.points = points.value_or(Decimal{});
  credit.fees = fees.value_or(Cents{});
  if (disclosed) credit.disclosedApr = percentOf(*disclosed);
  credit.disclosedFinanceCharge = charge;
  checkAgainstLoan(reader, credit, loan, answers);
  if (reader.refused()) return std::move(reader.refusals());
  return credit;
}

}  // namespace qx
