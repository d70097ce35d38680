/*
 * Turns a set of home cost answers into the dollar figures a loan's monthly parts are computed
 * from, or into the reasons they were refused. checkHomeCosts walks the kChecks table in order and
 * keeps one set of bits for the answers refused so far, so a check is skipped once its own answer
 * or one it reads has been refused. costsOf runs only when that set stays empty, and relies on it:
 * it reads answers and takes differences without testing them again. Percent answers become
 * dollars through dollarsOf in the checks and in the figures alike, so both round the same way.
 */
#include "housing/home_costs.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string_view>

namespace qx {
namespace {

using Reason = std::optional<std::string>;

constexpr std::string_view kMoreThanZero = "must be more than 0";
constexpr std::string_view kZeroOrMore = "must be 0 or more";
// Spells out kHousingDollarsLimit in words, so the two have to change together; kRateLimit
// likewise follows kMostInsuranceRate.
constexpr std::string_view kUnderLimit = "must be under 10,000,000,000";
constexpr std::string_view kPercentLimit = "must be a percent of 100 or less";
constexpr std::string_view kRateLimit = "must be a yearly rate of 5% (0.05) or less";
constexpr std::string_view kNeedsValue = "needs the home's price or value";
constexpr std::string_view kNeedsPrice = "needs the home price";
constexpr std::string_view kBelowPrice = "must be less than the home price";
constexpr std::string_view kNotAbovePrice = "must not be more than the home price";
constexpr std::string_view kNeedsAmount = "must be given, or the home price";

Reason because(std::string_view reason) { return std::string(reason); }

// "240000.00": as the amount is typed, no comma or $. Never negative here.
std::string plainDollars(Cents amount) {
  char text[32];
  // Two padded digits keep 5 cents as ".05"; 24000000 cents gives "240000.00".
  std::snprintf(text, sizeof text, "%" PRId64 ".%02" PRId64, amount.value / 100, amount.value % 100);
  return text;
}

Reason dollarsRefusal(Cents amount) {
  if (amount.value < 0) return because(kZeroOrMore);
  // The limit itself is refused: 9,999,999,999.99 is the largest amount that passes.
  if (amount >= kHousingDollarsLimit) return because(kUnderLimit);
  return std::nullopt;
}

// Zero is caught here first, so a negative amount is told "more than 0" rather than "0 or more".
Reason positiveDollarsRefusal(Cents amount) {
  if (amount.value <= 0) return because(kMoreThanZero);
  return dollarsRefusal(amount);
}

Reason dollarsOrPercentRefusal(const DollarsOrPercent& answer) {
  if (answer.unit == DollarsOrPercent::Unit::dollars) return dollarsRefusal(answer.dollars);
  if (answer.percent.isNegative()) return because(kZeroOrMore);
  // Exactly 100 passes this bound; for a down payment, downPaymentAgainstPrice then refuses it, as
  // the whole price is not less than the price.
  if (answer.percent > Decimal::whole(100)) return because(kPercentLimit);
  return std::nullopt;
}

// The answer in dollars; a percent of `base` to the cent, halves up.
Cents dollarsOf(const DollarsOrPercent& answer, Cents base) {
  if (answer.unit == DollarsOrPercent::Unit::dollars) return answer.dollars;
  // The percent is held as 20 for 20%, hence the division by 100: 20% of $300,000 is 30,000,000
  // cents x 20 / 100 = 6,000,000 cents.
  return roundedProduct(base, answer.percent, 100);
}

// ---- Each answer's check, in the order of HomeCostField --------------------
// An answer's own bounds first, then how it stands to the other answers.

Reason homePriceRefusal(const HomeCostAnswers& answers) {
  return answers.homePrice ? positiveDollarsRefusal(*answers.homePrice) : std::nullopt;
}

Reason downPaymentBounds(const HomeCostAnswers& answers) {
  return answers.downPayment ? dollarsOrPercentRefusal(*answers.downPayment) : std::nullopt;
}

Reason downPaymentAgainstPrice(const HomeCostAnswers& answers) {
  if (!answers.downPayment) return std::nullopt;
  // A down payment in dollars needs the price too, since the loan amount is worked out as the
  // price less it.
  if (!answers.homePrice) return because(kNeedsPrice);
  // Compares the rounded dollars, not the percent: 50% of a price of 1 cent rounds up to 1 cent
  // and is refused.
  if (dollarsOf(*answers.downPayment, *answers.homePrice) >= *answers.homePrice) return because(kBelowPrice);
  return std::nullopt;
}

Reason homeValueRefusal(const HomeCostAnswers& answers) {
  return answers.homeValue ? positiveDollarsRefusal(*answers.homeValue) : std::nullopt;
}

Reason loanAmountBounds(const HomeCostAnswers& answers) {
  return answers.loanAmount ? positiveDollarsRefusal(*answers.loanAmount) : std::nullopt;
}

Reason loanAmountAgainstPrice(const HomeCostAnswers& answers) {
  // This refusal is what lets costsOf read the loan amount unchecked when there is no price.
  if (!answers.loanAmount) return answers.homePrice ? std::nullopt : because(kNeedsAmount);
  if (!answers.homePrice) return std::nullopt;
  if (answers.downPayment) {
    return loanAmountDisagreement(*answers.loanAmount, *answers.homePrice,
                                  dollarsOf(*answers.downPayment, *answers.homePrice));
  }
  // Without a down payment answer the gap to the price becomes the down payment, so an amount
  // equal to the price is accepted as nothing down.
  if (*answers.loanAmount > *answers.homePrice) return because(kNotAbovePrice);
  return std::nullopt;
}

bool valued(const HomeCostAnswers& answers) { return answers.homePrice || answers.homeValue; }

Reason propertyTaxBounds(const HomeCostAnswers& answers) {
  return answers.propertyTax ? dollarsOrPercentRefusal(*answers.propertyTax) : std::nullopt;
}

Reason propertyTaxAgainstValue(const HomeCostAnswers& answers) {
  // A tax given in dollars stands by itself; only a percent needs something to be a percent of.
  if (!answers.propertyTax || answers.propertyTax->unit != DollarsOrPercent::Unit::percent) return std::nullopt;
  return valued(answers) ? std::nullopt : because(kNeedsValue);
}

Reason insuranceRefusal(const HomeCostAnswers& answers) {
  return answers.insurance ? dollarsRefusal(*answers.insurance) : std::nullopt;
}

Reason hoaRefusal(const HomeCostAnswers& answers) {
  return answers.hoa ? dollarsRefusal(*answers.hoa) : std::nullopt;
}

Reason mortgageInsuranceBounds(const HomeCostAnswers& answers) {
  const InsurancePremium& premium = answers.mortgageInsurance;
  // Only the figure that belongs to the chosen basis is checked; the other one is ignored.
  switch (premium.basis) {
    case InsurancePremium::Basis::none:
      break;
    case InsurancePremium::Basis::yearlyRate:
      if (premium.yearlyRate.isNegative()) return because(kZeroOrMore);
      if (premium.yearlyRate > kMostInsuranceRate) return because(kRateLimit);
      break;
    case InsurancePremium::Basis::monthlyAmount:
      return dollarsRefusal(premium.monthlyAmount);
  }
  return std::nullopt;
}

Reason mortgageInsuranceAgainstValue(const HomeCostAnswers& answers) {
  if (answers.mortgageInsurance.basis == InsurancePremium::Basis::none) return std::nullopt;
  return valued(answers) ? std::nullopt : because(kNeedsValue);
}

// A set of answers, one bit each in the order of HomeCostField.
using FieldSet = unsigned;
// The enumerator's position is its bit, so homePrice is 1, downPayment 2 and homeValue 4.
constexpr FieldSet bitOf(HomeCostField field) { return FieldSet{1} << static_cast<unsigned>(field); }
constexpr FieldSet kPrice = bitOf(HomeCostField::homePrice);
constexpr FieldSet kValue = bitOf(HomeCostField::homeValue);

// One check of an answer. An answer refused by one of its checks is not
// checked further, nor is an answer checked against it.
struct AnswerCheck {
  HomeCostField field;
  Reason (*refusal)(const HomeCostAnswers&);
  // The answers the check reads beside its own: when one of them is
  // refused, this one is not checked, as its reason would be the other's.
  FieldSet reads = 0;
};

// The order matters twice: refusals are reported in it, and a check sees only refusals made before
// it, so an answer's checks must come after those of the answers it reads.
constexpr AnswerCheck kChecks[] = {
    {.field = HomeCostField::homePrice, .refusal = homePriceRefusal},
    {.field = HomeCostField::downPayment, .refusal = downPaymentBounds},
    {.field = HomeCostField::downPayment, .refusal = downPaymentAgainstPrice, .reads = kPrice},
    {.field = HomeCostField::homeValue, .refusal = homeValueRefusal},
    {.field = HomeCostField::loanAmount, .refusal = loanAmountBounds},
    {.field = HomeCostField::loanAmount, .refusal = loanAmountAgainstPrice,
     .reads = kPrice | bitOf(HomeCostField::downPayment)},
    {.field = HomeCostField::propertyTax, .refusal = propertyTaxBounds},
    {.field = HomeCostField::propertyTax, .refusal = propertyTaxAgainstValue, .reads = kPrice | kValue},
    {.field = HomeCostField::insurance, .refusal = insuranceRefusal},
    {.field = HomeCostField::hoa, .refusal = hoaRefusal},
    {.field = HomeCostField::mortgageInsurance, .refusal = mortgageInsuranceBounds},
    {.field = HomeCostField::mortgageInsurance, .refusal = mortgageInsuranceAgainstValue, .reads = kPrice | kValue},
};

// ---- The figures of answers that passed every check -------------------------

std::optional<Cents> originalValueOf(const HomeCostAnswers& answers) {
  // With a price of $300,000 and an appraisal of $310,000 this gives $300,000, while taxBaseOf
  // gives $310,000, so a 1.25% tax is $3,875.00 a year.
  if (answers.homePrice && answers.homeValue) return std::min(*answers.homePrice, *answers.homeValue);
  return answers.homePrice ? answers.homePrice : answers.homeValue;
}

// The tax is levied on what the home is worth: the appraisal when there is
// one, else the price.
Cents taxBaseOf(const HomeCostAnswers& answers) {
  return answers.homeValue.value_or(answers.homePrice.value_or(Cents{}));
}

Cents downPaymentOf(const HomeCostAnswers& answers, Cents price) {
  // When a loan amount was given as well, loanAmountAgainstPrice has already made sure that both
  // lead to the same down payment.
  if (answers.downPayment) return dollarsOf(*answers.downPayment, price);
  return answers.loanAmount ? price - *answers.loanAmount : Cents{};
}

HomeCosts costsOf(const HomeCostAnswers& answers) {
  HomeCosts costs{.originalValue = originalValueOf(answers), .mortgageInsurance = answers.mortgageInsurance};
  if (answers.homePrice) {
    costs.downPayment = downPaymentOf(answers, *answers.homePrice);
    // Gives back a loan amount answered beside the price to the cent, and the whole price when
    // neither it nor a down payment was answered.
    costs.loanAmount = *answers.homePrice - *costs.downPayment;
  } else {
    costs.loanAmount = *answers.loanAmount;
  }
  if (answers.propertyTax) {
    costs.propertyTaxPerYear = dollarsOf(*answers.propertyTax, taxBaseOf(answers));
  }
  costs.insurancePerYear = answers.insurance.value_or(Cents{});
  costs.hoaPerMonth = answers.hoa.value_or(Cents{});
  return costs;
}

}  // namespace

Result<HomeCosts, HomeCostRefusals> checkHomeCosts(const HomeCostAnswers& answers,
                                                   std::span<const HomeCostField> unreadable) {
  HomeCostRefusals refusals;
  FieldSet refused = 0;
  // Marked before the first check, so that an unreadable price, which stands absent, does not also
  // bring "needs the home price" on the down payment.
  for (HomeCostField field : unreadable) refused |= bitOf(field);
  for (const AnswerCheck& check : kChecks) {
    // With a price of 0 and 20% down, the price is refused, the down payment passes its own
    // bounds, and its check against the price is skipped, leaving one refusal.
    if (((check.reads | bitOf(check.field)) & refused) != 0) continue;
    if (Reason reason = check.refusal(answers)) {
      refusals.push_back({check.field, std::move(*reason)});
      refused |= bitOf(check.field);
    }
  }
  // When the only trouble is an unreadable answer, the list returned is empty, so a caller must
  // not take an empty list for success.
  if (!refusals.empty() || refused != 0) return refusals;
  return costsOf(answers);
}

// Holds to the cent, with no tolerance. The down payment must not exceed the price, because
// plainDollars expects an amount that is not negative; downPaymentAgainstPrice ensures this for
// the call from the checks.
std::optional<std::string> loanAmountDisagreement(Cents loanAmount, Cents homePrice, Cents downPayment) {
  const Cents agreed = homePrice - downPayment;
  if (loanAmount == agreed) return std::nullopt;
  return "must be the home price less the down payment, " + plainDollars(agreed);
}

}  // namespace qx
