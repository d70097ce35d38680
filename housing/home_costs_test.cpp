/*
 * Feeds sets of answers about a home purchase or refinance to checkHomeCosts and compares the
 * outcome, either the costs or a list of refusals, with values worked out by hand. Many cases
 * start from purchase() and change a few answers, so a result can be traced to the change.
 * Refusals are compared as whole lists, which pins down their wording, their order and the absence
 * of further ones. Money is written in whole dollars through dollars() or in raw cents, and
 * loanAmountDisagreement is also called directly for its message.
 */
#include "housing/home_costs.h"

#include <gtest/gtest.h>

#include <vector>

namespace qx {
namespace {

// The parsed result is dereferenced without a check, so the text must be a literal that parses.
Decimal d(const char* text) { return *parseDecimal(text); }
// The sign is kept: dollars(-1) is -100 cents.
Cents dollars(int64_t whole) { return Cents{whole * 100}; }
// Unwraps to a plain integer so that a figure compares with a table's std::optional<int64_t>; an
// absent amount stays absent and does not become 0.
std::optional<int64_t> centsOf(std::optional<Cents> money) {
  return money ? std::optional(money->value) : std::nullopt;
}

// A purchase every case starts from: a $300,000 home, 20% down.
HomeCostAnswers purchase() {
  // The down payment comes to $60,000 and so the loan to $240,000, the figure several cases below
  // rely on. Answers not named here keep their defaults.
  return {.homePrice = dollars(300'000), .downPayment = DollarsOrPercent::asPercent(d("20"))};
}

TEST(HomeCostsTest, EachRefusalAtItsAnswerInItsWords) {
  struct Case {
    const char* what;
    HomeCostAnswers answers;
    HomeCostField field;
    const char* reason;
  };
  using F = HomeCostField;
  using Basis = InsurancePremium::Basis;
  std::vector<Case> cases;
  // Each case changes its own fresh purchase(), so no change leaks into the next. The parameter is
  // auto because every lambda passed has a type of its own.
  auto add = [&](const char* what, auto change, F field, const char* reason) {
    HomeCostAnswers answers = purchase();
    change(answers);
    cases.push_back({what, answers, field, reason});
  };
  add("a price of 0", [](HomeCostAnswers& a) { a.homePrice = Cents{}; }, F::homePrice, "must be more than 0");
  add("a negative price", [](HomeCostAnswers& a) { a.homePrice = dollars(-1); }, F::homePrice,
      "must be more than 0");
  // The limit itself is refused: the largest amount taken is one cent less, as
  // TheLimitsThemselvesAreTaken shows for the dues.
  add("a price of ten billion", [](HomeCostAnswers& a) { a.homePrice = dollars(10'000'000'000); }, F::homePrice,
      "must be under 10,000,000,000");
  add("a down payment above the price",
      [](HomeCostAnswers& a) { a.downPayment = DollarsOrPercent::inDollars(dollars(300'001)); }, F::downPayment,
      "must be less than the home price");
  // 100 is within the range of a percent, so this gets past that check and is refused for
  // equalling the price: nothing would be left to borrow.
  add("a down payment of the whole price",
      [](HomeCostAnswers& a) { a.downPayment = DollarsOrPercent::asPercent(d("100")); }, F::downPayment,
      "must be less than the home price");
  // This would also exceed the price in dollars, but the percent's own range is the single refusal
  // expected.
  add("a down payment over 100%",
      [](HomeCostAnswers& a) { a.downPayment = DollarsOrPercent::asPercent(d("100.01")); }, F::downPayment,
      "must be a percent of 100 or less");
  add("a negative down payment",
      [](HomeCostAnswers& a) { a.downPayment = DollarsOrPercent::inDollars(Cents{-1}); }, F::downPayment,
      "must be 0 or more");
  // A percent has no base without the price. The missing loan amount is not refused as well,
  // although neither it nor a price is given.
  add("a down payment without a price", [](HomeCostAnswers& a) { a.homePrice.reset(); }, F::downPayment,
      "needs the home price");
  add("a home value of 0", [](HomeCostAnswers& a) { a.homeValue = Cents{}; }, F::homeValue,
      "must be more than 0");
  // 20% of $300,000 is $60,000, which leaves $240,000; the $250,000 given contradicts it, and the
  // message names the amount that would agree.
  add("an amount beside a price and down payment that is not their difference",
      [](HomeCostAnswers& a) { a.loanAmount = dollars(250'000); }, F::loanAmount,
      "must be the home price less the down payment, 240000.00");
  add("an amount above the price, no down payment",
      [](HomeCostAnswers& a) {
        // With the 20% left in place, the refusal would be about the difference from the price
        // less the down payment, not about exceeding the price.
        a.downPayment.reset();
        a.loanAmount = dollars(300'001);
      },
      F::loanAmount, "must not be more than the home price");
  add("neither an amount nor a price",
      [](HomeCostAnswers& a) {
        // Clears the price and down payment that purchase() set, so the dues are the one answer
        // given.
        a = {};
        a.hoa = dollars(50);
      },
      F::loanAmount, "must be given, or the home price");
  add("a negative tax", [](HomeCostAnswers& a) { a.propertyTax = DollarsOrPercent::inDollars(Cents{-1}); },
      F::propertyTax, "must be 0 or more");
  add("a negative tax percent", [](HomeCostAnswers& a) { a.propertyTax = DollarsOrPercent::asPercent(d("-1")); },
      F::propertyTax, "must be 0 or more");
  add("a tax percent over 100", [](HomeCostAnswers& a) { a.propertyTax = DollarsOrPercent::asPercent(d("101")); },
      F::propertyTax, "must be a percent of 100 or less");
  add("a tax percent of no value",
      [](HomeCostAnswers& a) {
        // Starts over with a loan amount alone, so there is no price or home value for the percent
        // to be taken of.
        a = {.loanAmount = dollars(200'000)};
        a.propertyTax = DollarsOrPercent::asPercent(d("1.2"));
      },
      F::propertyTax, "needs the home's price or value");
  add("a negative insurance", [](HomeCostAnswers& a) { a.insurance = Cents{-100}; }, F::insurance,
      "must be 0 or more");
  add("a negative HOA", [](HomeCostAnswers& a) { a.hoa = Cents{-1}; }, F::hoa, "must be 0 or more");
  add("HOA dues of ten billion", [](HomeCostAnswers& a) { a.hoa = dollars(10'000'000'000); }, F::hoa,
      "must be under 10,000,000,000");
  // One step of the fourth decimal above the limit; .05 itself is accepted in
  // TheLimitsThemselvesAreTaken.
  add("a mortgage insurance rate above 5% a year",
      [](HomeCostAnswers& a) { a.mortgageInsurance = {.basis = Basis::yearlyRate, .yearlyRate = d(".0501")}; },
      F::mortgageInsurance, "must be a yearly rate of 5% (0.05) or less");
  // The rate is a fraction, so .55 means 55% a year; the limit catches the slip of the unit.
  add("a bare 0.55, meant as 0.55%",
      [](HomeCostAnswers& a) { a.mortgageInsurance = {.basis = Basis::yearlyRate, .yearlyRate = d(".55")}; },
      F::mortgageInsurance, "must be a yearly rate of 5% (0.05) or less");
  add("a negative mortgage insurance rate",
      [](HomeCostAnswers& a) { a.mortgageInsurance = {.basis = Basis::yearlyRate, .yearlyRate = d("-.001")}; },
      F::mortgageInsurance, "must be 0 or more");
  add("a negative monthly mortgage insurance",
      [](HomeCostAnswers& a) {
        a.mortgageInsurance = {.basis = Basis::monthlyAmount, .monthlyAmount = Cents{-1}};
      },
      F::mortgageInsurance, "must be 0 or more");
  add("mortgage insurance of no value",
      [](HomeCostAnswers& a) {
        // A fixed monthly amount can be charged without knowing the value, yet it is refused: when
        // the insurance ends depends on the balance's share of that value.
        a = {.loanAmount = dollars(200'000)};
        a.mortgageInsurance = {.basis = Basis::monthlyAmount, .monthlyAmount = Cents{8235}};
      },
      F::mortgageInsurance, "needs the home's price or value");

  // Comparing with a list of exactly one refusal makes a case fail if a second answer is refused
  // too. The ASSERT ends the test before error() is read from a reading that succeeded.
  for (const Case& c : cases) {
    const Result<HomeCosts, HomeCostRefusals> reading = checkHomeCosts(c.answers);
    ASSERT_FALSE(reading.ok()) << c.what;
    EXPECT_EQ(reading.error(), (HomeCostRefusals{{c.field, c.reason}})) << c.what;
  }
}

// Every refusal is told at once, in the order of the answers; an answer
// checked against a refused one is not refused for that one's fault.
TEST(HomeCostsTest, EveryRefusalAtOnceButNoneForAnotherAnswersFault) {
  using F = HomeCostField;
  // Unlike the table above, each case holds the full list expected, in order.
  struct Case {
    const char* what;
    HomeCostAnswers answers;
    HomeCostRefusals refusals;
  };
  // The 20% down payment stays in place and must not be refused, though its base, the price, is.
  HomeCostAnswers badPriceAndTax = purchase();
  badPriceAndTax.homePrice = Cents{};
  badPriceAndTax.propertyTax = DollarsOrPercent::inDollars(Cents{-1});
  badPriceAndTax.hoa = Cents{-1};
  // A price of 0 would make every down payment "not less than the price"
  // and an amount that "is not the price less it".
  HomeCostAnswers zeroPrice = purchase();
  // The price is given but refused, so the insurance must not be told that it needs a price or
  // value either.
  zeroPrice.homePrice = Cents{};
  zeroPrice.loanAmount = dollars(1);
  zeroPrice.mortgageInsurance = {.basis = InsurancePremium::Basis::monthlyAmount, .monthlyAmount = Cents{100}};
  HomeCostAnswers badDown = purchase();
  // 120% is refused for its range, so the $1 amount set next is not compared with the price less
  // that down payment.
  badDown.downPayment = DollarsOrPercent::asPercent(d("120"));
  badDown.loanAmount = dollars(1);
  const std::vector<Case> cases = {
      {"a bad price, tax and dues", badPriceAndTax,
       {{F::homePrice, "must be more than 0"}, {F::propertyTax, "must be 0 or more"}, {F::hoa, "must be 0 or more"}}},
      {"a price of 0 beside a down payment, an amount and insurance", zeroPrice,
       {{F::homePrice, "must be more than 0"}}},
      {"a down payment over 100% beside an amount", badDown, {{F::downPayment, "must be a percent of 100 or less"}}},
  };
  for (const Case& c : cases) {
    const Result<HomeCosts, HomeCostRefusals> reading = checkHomeCosts(c.answers);
    ASSERT_FALSE(reading.ok()) << c.what;
    EXPECT_EQ(reading.error(), c.refusals) << c.what;
  }
}

// Answers the caller could not read stand absent: what is checked against
// them is not, and there are no costs, only the others' refusals.
TEST(HomeCostsTest, AnUnreadableAnswerIsNotCheckedAgainst) {
  using F = HomeCostField;
  // An unreadable price is left empty in the answers and named in the list passed beside them;
  // without that list it would look like a price never given.
  HomeCostAnswers answers = purchase();
  answers.homePrice.reset();  // "lots": no amount
  answers.hoa = Cents{-1};
  const std::vector<F> unreadable = {F::homePrice};
  const Result<HomeCosts, HomeCostRefusals> reading = checkHomeCosts(answers, unreadable);
  ASSERT_FALSE(reading.ok());
  // Not "needs the home price" for the down payment, nor "must be given"
  // for the amount: the price's own refusal says it.
  EXPECT_EQ(reading.error(), (HomeCostRefusals{{F::hoa, "must be 0 or more"}}));
  // With the dues gone no refusal is left, yet the reading still fails, with an empty list. A
  // caller must therefore not take an empty list for success, nor read its first element
  // unchecked.
  answers.hoa.reset();
  const Result<HomeCosts, HomeCostRefusals> others = checkHomeCosts(answers, unreadable);
  ASSERT_FALSE(others.ok());
  EXPECT_TRUE(others.error().empty());
}

// The accepted side of the bounds refused above: an agreeing amount, a tax of 100%, dues one cent
// under the limit and a 5% insurance rate.
TEST(HomeCostsTest, TheLimitsThemselvesAreTaken) {
  HomeCostAnswers answers = purchase();
  answers.loanAmount = dollars(240'000);  // agrees
  answers.propertyTax = DollarsOrPercent::asPercent(d("100"));
  answers.hoa = Cents{kHousingDollarsLimit.value - 1};
  answers.mortgageInsurance = {.basis = InsurancePremium::Basis::yearlyRate, .yearlyRate = d(".05")};
  const Result<HomeCosts, HomeCostRefusals> reading = checkHomeCosts(answers);
  ASSERT_TRUE(reading.ok()) << reading.error().front().reason;
  // 100% of the $300,000 price.
  EXPECT_EQ(reading->propertyTaxPerYear, dollars(300'000));
  EXPECT_EQ(reading->hoaPerMonth.value, 999'999'999'999);
}

TEST(HomeCostsTest, TheFiguresTheAnswersComeTo) {
  // Amounts expected are in cents. An absent originalValue or downPayment means that none can be
  // known, which differs from a down payment of 0, as for a price alone.
  struct Case {
    const char* what;
    HomeCostAnswers answers;
    int64_t loanAmount;
    // The lesser of the price and the home's value where both are given: $290,000 for an appraisal
    // below a $300,000 price. The down payment is still a percent of the price, 10% being $30,000.
    std::optional<int64_t> originalValue;
    std::optional<int64_t> downPayment;
    // For a whole year, and 0 when no tax is answered.
    int64_t propertyTax;
  };
  // Every figure by hand; percents of a price to the cent, halves up.
  const std::vector<Case> cases = {
      {"20% down, tax 1.25% of the price",
       {.homePrice = dollars(300'000), .downPayment = DollarsOrPercent::asPercent(d("20")),
        .propertyTax = DollarsOrPercent::asPercent(d("1.25"))},
       24000000, 30000000, 6000000, 375000},
      {"3.5% down of an odd price, 1.1% tax: 4,320.9873 and 1,358.02458",
       {.homePrice = Cents{12345678}, .downPayment = DollarsOrPercent::asPercent(d("3.5")),
        .propertyTax = DollarsOrPercent::asPercent(d("1.1"))},
       12345678 - 432099, 12345678, 432099, 135802},
      {"a down payment in dollars, the amount agreeing",
       {.homePrice = dollars(300'000), .downPayment = DollarsOrPercent::inDollars(dollars(15'000)),
        .loanAmount = dollars(285'000), .propertyTax = DollarsOrPercent::inDollars(dollars(4'200))},
       28500000, 30000000, 1500000, 420000},
      {"a price and an amount: the down payment is the difference",
       {.homePrice = dollars(300'000), .loanAmount = dollars(270'000)}, 27000000, 30000000, 3000000, 0},
      {"a price alone: nothing down", {.homePrice = dollars(300'000)}, 30000000, 30000000, 0, 0},
      {"an appraisal below the price is the original value; the tax is of the appraisal",
       {.homePrice = dollars(300'000), .downPayment = DollarsOrPercent::asPercent(d("10")),
        .homeValue = dollars(290'000), .propertyTax = DollarsOrPercent::asPercent(d("1"))},
       27000000, 29000000, 3000000, 290000},
      {"an appraisal above the price: the price is the original value",
       {.homePrice = dollars(300'000), .homeValue = dollars(310'000)}, 30000000, 30000000, 0, 0},
      {"a refinance: the amount and the home's value",
       {.homeValue = dollars(250'000), .loanAmount = dollars(210'000),
        .propertyTax = DollarsOrPercent::asPercent(d("2"))},
       21000000, 25000000, std::nullopt, 500000},
      {"no value at all: escrow and dues only", {.loanAmount = dollars(210'000), .hoa = dollars(75)}, 21000000,
       std::nullopt, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const Result<HomeCosts, HomeCostRefusals> reading = checkHomeCosts(c.answers);
    // The message reads error() when the check fails, naming the first reason for the refusal.
    ASSERT_TRUE(reading.ok()) << c.what << ": " << reading.error().front().reason;
    const HomeCosts& costs = *reading;
    EXPECT_EQ(costs.loanAmount.value, c.loanAmount) << c.what;
    EXPECT_EQ(centsOf(costs.originalValue), c.originalValue) << c.what;
    EXPECT_EQ(centsOf(costs.downPayment), c.downPayment) << c.what;
    EXPECT_EQ(costs.propertyTaxPerYear.value, c.propertyTax) << c.what;
  }
}

// These answers come back as given, not converted between months and years: insurance stays
// yearly, while dues and mortgage insurance stay monthly.
TEST(HomeCostsTest, TheOtherAnswersPassThrough) {
  HomeCostAnswers answers = purchase();
  answers.insurance = dollars(1'200);
  answers.hoa = Cents{4550};
  answers.mortgageInsurance = {.basis = InsurancePremium::Basis::monthlyAmount, .monthlyAmount = Cents{8235}};
  const Result<HomeCosts, HomeCostRefusals> reading = checkHomeCosts(answers);
  ASSERT_TRUE(reading.ok()) << reading.error().front().reason;
  EXPECT_EQ(reading->insurancePerYear, dollars(1'200));
  EXPECT_EQ(reading->hoaPerMonth.value, 4550);
  EXPECT_EQ(reading->mortgageInsurance.basis, InsurancePremium::Basis::monthlyAmount);
  EXPECT_EQ(reading->mortgageInsurance.monthlyAmount.value, 8235);
}

TEST(LoanAmountDisagreementTest, SaysTheAmountThatWouldAgree) {
  // $300,000 less $60,000 is $240,000, so there is nothing to say.
  EXPECT_FALSE(loanAmountDisagreement(dollars(240'000), dollars(300'000), dollars(60'000)).has_value());
  // A single cent of difference is enough to disagree.
  EXPECT_EQ(loanAmountDisagreement(Cents{24000001}, dollars(300'000), dollars(60'000)),
            "must be the home price less the down payment, 240000.00");
  // 123456789 less 1000005 is 122456784 cents, written with two decimals and no thousands
  // separators.
  EXPECT_EQ(loanAmountDisagreement(dollars(1), Cents{123456789}, Cents{1000005}),
            "must be the home price less the down payment, 1224567.84");
}

}  // namespace
}  // namespace qx
