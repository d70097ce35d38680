/*
 * Turns the home's typed answers into HomeCosts, or into refusals in the order of the answers.
 * HomeReader reads each text into cents, a percent or a premium, and notes both the refusal and
 * the housing field left without a value. readHomeCosts hands the values and those fields to
 * checkHomeCosts, then maps the refusals that come back onto the loan's fields, adds them to the
 * reader's own and sorts the lot. kFieldOf ties the two sets of fields together in both
 * directions.
 */
#include "loan/home_answers.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>
#include <string_view>

#include "loan/answer_forms.h"

namespace qx {
namespace {

// Where each housing refusal stands among the loan's fields.
constexpr std::array<LoanField, 8> kFieldOf = {
    LoanField::homePrice, LoanField::downPayment, LoanField::homeValue, LoanField::amount,
    LoanField::propertyTax, LoanField::insurance, LoanField::hoa, LoanField::pmi,
};
// kFieldOf is indexed by the value of a HomeCostField, so its entries must stand in that enum's
// order. This catches a difference in number, not in order.
static_assert(static_cast<size_t>(HomeCostField::mortgageInsurance) + 1 == kFieldOf.size(),
              "a loan field for every housing answer");

class HomeReader {
 public:
  explicit HomeReader(const LoanAnswers& answers) : answers_(answers) {}

  const std::string* text(LoanField field) const { return answers_.given(field) ? &*answers_[field] : nullptr; }

  void refuse(LoanField field, std::string reason) {
    const std::string* given = text(field);
    refusals_.push_back(Refusal{std::string(nameOf(field)), given ? *given : "", std::move(reason)});
    // A refused answer looks absent in the optional returned, so the field is noted here to let
    // the housing rules tell the two apart.
    unreadable_.push_back(homeFieldOf(field));
  }

  // Dollars of any sign: the housing rules name the bounds.
  std::optional<Cents> dollars(LoanField field) {
    const std::string* given = text(field);
    if (given == nullptr) return std::nullopt;
    const Result<Decimal, std::string> value = readAmount(*given);
    if (!value) {
      refuse(field, value.error());
      return std::nullopt;
    }
    return toCents(*value);
  }

  // "20%" is a percent; anything else is dollars.
  std::optional<DollarsOrPercent> dollarsOrPercent(LoanField field) {
    const std::string* given = text(field);
    if (given == nullptr) return std::nullopt;
    const std::string_view trimmed = trimmedEnd(*given);
    // Trailing blanks are skipped only for this test, so a 20% followed by a space is still a
    // percent; the full text goes to the form's reader.
    if (!trimmed.empty() && trimmed.back() == '%') {
      const Result<Decimal, std::string> percent = readInForm(*given, NumberForm::percent);
      if (percent) return DollarsOrPercent::asPercent(*percent);
      refuse(field, percent.error());
      return std::nullopt;
    }
    const std::optional<Cents> amount = dollars(field);
    if (!amount) return std::nullopt;
    return DollarsOrPercent::inDollars(*amount);
  }

  // The premium comes from a yearly rate or a monthly amount. When neither is given, or the one
  // given is refused, the default premium is returned.
  InsurancePremium premium() {
    InsurancePremium premium;
    // Checked before either is read, so two answers draw this one refusal even if one of them is
    // also malformed.
    if (text(LoanField::pmi) != nullptr && text(LoanField::pmiMonthly) != nullptr) {
      refuse(LoanField::pmiMonthly, "give either pmi or pmi-monthly, not both");
      return premium;
    }
    if (const std::string* rate = text(LoanField::pmi)) {
      const Result<Decimal, std::string> yearly = readInForm(*rate, NumberForm::rate);
      if (!yearly) {
        refuse(LoanField::pmi, yearly.error());
        return premium;
      }
      return {.basis = InsurancePremium::Basis::yearlyRate, .yearlyRate = *yearly};
    }
    if (const std::optional<Cents> monthly = dollars(LoanField::pmiMonthly)) {
      return {.basis = InsurancePremium::Basis::monthlyAmount, .monthlyAmount = *monthly};
    }
    return premium;
  }

  Refusals& refusals() { return refusals_; }
  std::span<const HomeCostField> unreadable() const { return unreadable_; }

 private:
  static HomeCostField homeFieldOf(LoanField field) {
    // pmi-monthly has no entry in kFieldOf and shares the housing field of pmi. Any other field
    // passed here must be in the table, or the result names no housing field.
    if (field == LoanField::pmiMonthly) return HomeCostField::mortgageInsurance;
    return static_cast<HomeCostField>(std::ranges::find(kFieldOf, field) - kFieldOf.begin());
  }

  static std::string_view trimmedEnd(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  }

  const LoanAnswers& answers_;
  Refusals refusals_;
  std::vector<HomeCostField> unreadable_;
};

// Where a refusal's field stands among the home's answers: pmi-monthly
// after pmi.
size_t rankOf(const std::string& field) {
  for (size_t i = 0; i < kFieldOf.size(); ++i) {
    if (nameOf(kFieldOf[i]) == field) return i;
  }
  // pmi-monthly is not in the table and gets 8, one after pmi at 7.
  return kFieldOf.size();
}

// A bare rate below 1 is a decimal fraction: 0.55 is 55%. Where that is
// over the limit, it was meant as a percent, and the refusal says how to
// write one.
std::string insuranceReason(const HomeCostRefusal& refusal, const LoanAnswers& answers,
                            const InsurancePremium& premium) {
  if (premium.basis != InsurancePremium::Basis::yearlyRate || !(kMostInsuranceRate < premium.yearlyRate)) {
    return refusal.reason;
  }
  // A yearly rate is set only from a given pmi, so the answer is there to read.
  std::string bare = *answers[LoanField::pmi];
  while (!bare.empty() && bare.front() == ' ') bare.erase(0, 1);
  while (!bare.empty() && bare.back() == ' ') bare.pop_back();
  // "6" is 6% already; only a bare number below 1 was read as a fraction.
  const std::optional<Decimal> typed = parseDecimal(bare);
  // A bare 0.55 gets the hint, being a fraction over the limit; 55% and a bare 6 keep the plain
  // reason.
  if (bare.find('%') != std::string::npos || !typed || !(*typed < Decimal::whole(1))) return refusal.reason;
  return refusal.reason + "; a bare " + bare + " is a decimal fraction: for " + bare + " percent write " + bare + "%";
}

}  // namespace

Result<HomeCosts, Refusals> readHomeCosts(const LoanAnswers& answers, AmountAnswer amount) {
  HomeReader reader(answers);
  // These reads have to come before unreadable() is copied below, because they fill it. The braces
  // fix their order to the one written.
  HomeCostAnswers home{.homePrice = reader.dollars(LoanField::homePrice),
                       .downPayment = reader.dollarsOrPercent(LoanField::downPayment),
                       .homeValue = reader.dollars(LoanField::homeValue),
                       .loanAmount = amount.amount,
                       .propertyTax = reader.dollarsOrPercent(LoanField::propertyTax),
                       .insurance = reader.dollars(LoanField::insurance),
                       .hoa = reader.dollars(LoanField::hoa),
                       .mortgageInsurance = reader.premium()};
  std::vector<HomeCostField> unreadable(reader.unreadable().begin(), reader.unreadable().end());
  // The amount was read before this call, so the reader does not know that it was refused.
  if (amount.refused) unreadable.push_back(HomeCostField::loanAmount);
  // The unreadable fields go along so that nothing is checked against them: with a price of
  // "lots", a 5% down payment draws no refusal of its own.
  Result<HomeCosts, HomeCostRefusals> costs = checkHomeCosts(home, unreadable);
  if (costs) return std::move(costs).value();
  Refusals refusals = std::move(reader.refusals());
  for (const HomeCostRefusal& refusal : costs.error()) {
    // The rate and the monthly amount share one housing refusal, which is shown at the answer that
    // was typed.
    const LoanField field = refusal.field == HomeCostField::mortgageInsurance && answers.given(LoanField::pmiMonthly)
                                ? LoanField::pmiMonthly
                                : kFieldOf[static_cast<size_t>(refusal.field)];
    // The amount's own reading has told why it is missing or refused.
    if (field == LoanField::amount && (amount.refused || !answers.given(LoanField::amount))) continue;
    const std::string reason = field == LoanField::pmi ? insuranceReason(refusal, answers, home.mortgageInsurance)
                                                       : refusal.reason;
    refusals.push_back(
        Refusal{std::string(nameOf(field)), answers.given(field) ? *answers[field] : "", reason});
  }
  // In the order of the answers, the unreadable among the others.
  std::ranges::stable_sort(refusals, {}, [](const Refusal& refusal) { return rankOf(refusal.field); });
  return refusals;
}

}  // namespace qx
