#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "exact/cents.h"
#include "exact/decimal.h"
#include "housing/mortgage_insurance.h"
#include "status/result.h"

namespace qx {

// The costs of owning a home beside the loan, as answers and as the checked
// figures computed from them. The caller reads the text ("20%",
// "$300,000"); these functions take the values. Pure functions, callable
// from any thread.

// A dollar answer must stay under ten billion dollars, as the loan amount
// must: it keeps every sum and product here far inside 64 bits.
inline constexpr Cents kHousingDollarsLimit = {1'000'000'000'000};

// An answer given in dollars, or as a percent of another amount: a down
// payment of 20% of the price, a property tax of 1.25% of the home's value.
struct DollarsOrPercent {
  enum class Unit { dollars, percent };
  Unit unit = Unit::dollars;
  Cents dollars{};    // with Unit::dollars
  Decimal percent{};  // with Unit::percent: 20 for 20%

  static DollarsOrPercent inDollars(Cents amount) { return {.unit = Unit::dollars, .dollars = amount}; }
  static DollarsOrPercent asPercent(Decimal percent) { return {.unit = Unit::percent, .percent = percent}; }
};

// The housing answers of one loan; each may be absent.
struct HomeCostAnswers {
  std::optional<Cents> homePrice{};
  std::optional<DollarsOrPercent> downPayment{};  // a percent is of the price
  // The appraised value: a refinance's, or a purchase's beside its price.
  std::optional<Cents> homeValue{};
  // The loan's own amount answer: with a price it must be the price less
  // the down payment.
  std::optional<Cents> loanAmount{};
  std::optional<DollarsOrPercent> propertyTax{};  // a year; a percent is of the home's value
  std::optional<Cents> insurance{};               // homeowners insurance, a year
  std::optional<Cents> hoa{};                     // association dues, a month
  InsurancePremium mortgageInsurance{};
};

// The answer a refusal stands at, so the reader can name its own field.
enum class HomeCostField {
  homePrice,
  downPayment,
  homeValue,
  loanAmount,
  propertyTax,
  insurance,
  hoa,
  mortgageInsurance,
};

// Why the answers were refused: the answer, and the reason in words that
// read after its name and value ("must be more than 0").
struct HomeCostRefusal {
  HomeCostField field = HomeCostField::homePrice;
  std::string reason{};
  friend bool operator==(const HomeCostRefusal&, const HomeCostRefusal&) = default;
};

// The checked figures a loan's monthly parts are computed from.
struct HomeCosts {
  Cents loanAmount{};  // the original loan amount
  // The loan's original value: the lesser of the price and the appraised
  // value when both are given, else the one given; nothing without either
  // (then there is no tax percent and no mortgage insurance to compute).
  std::optional<Cents> originalValue{};
  std::optional<Cents> downPayment{};  // in dollars, when a price was given
  Cents propertyTaxPerYear{};
  Cents insurancePerYear{};
  Cents hoaPerMonth{};
  InsurancePremium mortgageInsurance{};
};

// Every refusal of one check, in the order of HomeCostField.
using HomeCostRefusals = std::vector<HomeCostRefusal>;

// Checks the answers in the order of HomeCostField and gives every
// refusal; an answer checked against another that was itself refused is
// not checked against it (a down payment against a price of 0):
// - a price, a value and a loan amount more than 0, every other dollar
//   answer 0 or more, each under kHousingDollarsLimit; a percent from 0 to
//   100; the mortgage insurance rate from 0 to kMostInsuranceRate;
// - with a price, the down payment (dollars, or that percent of the price to
//   the cent, halves up) less than the price, and a loan amount given too
//   the price less it; with no down payment, the price less the loan amount
//   (not above the price), or nothing down when there is no amount either;
// - without a price, a loan amount, and no down payment;
// - a tax percent (of the appraised value when given, else of the price, to
//   the cent, halves up) and mortgage insurance only with a price or value.
// `unreadable` names answers the caller refused before the check (text
// that is no amount, say): they stand absent in `answers`, an answer
// checked against one of them is not checked against it either, and with
// any of them there are no costs, only the refusals of the other answers.
Result<HomeCosts, HomeCostRefusals> checkHomeCosts(const HomeCostAnswers& answers,
                                                   std::span<const HomeCostField> unreadable = {});

// Why a loan amount given beside a price and a down payment is refused:
// "must be the home price less the down payment, 240000.00"; nothing when
// it is that.
std::optional<std::string> loanAmountDisagreement(Cents loanAmount, Cents homePrice, Cents downPayment);

}  // namespace qx
