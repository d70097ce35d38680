// The home's answers read as every surface reads them: a price and a down
// payment give the amount, each refusal stands at its field in the words
// of the housing rules, and they select exact cents.
#include "loan/home_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loan/loan_request.h"

namespace qx {
namespace {

using Given = std::vector<std::pair<LoanField, std::string>>;

// A loan of no amount of its own: the price gives it.
const Given kTerms = {{LoanField::rate, "3.875%"},
                      {LoanField::years, "30"},
                      {LoanField::firstMonth, "1"},
                      {LoanField::firstYear, "2025"}};

LoanAnswers answersOf(const Given& more) {
  LoanAnswers answers;
  for (const auto& [field, text] : kTerms) answers[field] = text;
  for (const auto& [field, text] : more) answers[field] = text;
  return answers;
}

std::vector<std::string> refusalsOf(const Given& more, ArithmeticChoice arithmetic = {}) {
  const Result<LoanRequest, Refusals> loan = readLoan(answersOf(more), arithmetic);
  std::vector<std::string> lines;
  if (loan) return lines;
  for (const Refusal& refusal : loan.error()) lines.push_back(refusal.text("--"));
  return lines;
}

TEST(ReadHomeCosts, ThePriceLessTheDownPaymentIsTheAmount) {
  // By hand: 10% of $180,000 is $18,000; the rest is borrowed. 1.5% of the
  // price is a tax of $2,700 a year.
  const Result<LoanRequest, Refusals> loan = readLoan(answersOf({{LoanField::homePrice, "$180,000"},
                                                                 {LoanField::downPayment, "10%"},
                                                                 {LoanField::propertyTax, "1.5%"},
                                                                 {LoanField::insurance, "1,200"},
                                                                 {LoanField::hoa, "0"},
                                                                 {LoanField::pmiMonthly, "82.35"}}));
  ASSERT_TRUE(loan.ok()) << loan.error().front().text("--");
  EXPECT_TRUE(loan->terms.loanAmount == Decimal::whole(162000));
  ASSERT_TRUE(loan->terms.home.has_value());
  const HomeCosts& home = *loan->terms.home;
  EXPECT_EQ(home.loanAmount, Cents::of(16200000));
  EXPECT_EQ(home.originalValue, Cents::of(18000000));
  EXPECT_EQ(home.downPayment, Cents::of(1800000));
  EXPECT_EQ(home.propertyTaxPerYear, Cents::of(270000));
  EXPECT_EQ(home.insurancePerYear, Cents::of(120000));
  EXPECT_EQ(home.hoaPerMonth, Cents{});
  EXPECT_EQ(home.mortgageInsurance.basis, InsurancePremium::Basis::monthlyAmount);
  EXPECT_EQ(home.mortgageInsurance.monthlyAmount, Cents::of(8235));
  // The whole monthly payment is a lender's figure: exact cents.
  EXPECT_EQ(loan->arithmetic, Arithmetic::exact);

  // A yearly rate is a rate as every rate is written: 0.55%, or .0055.
  for (const char* rate : {"0.55%", ".0055"}) {
    const Result<LoanRequest, Refusals> rated =
        readLoan(answersOf({{LoanField::homePrice, "180000"}, {LoanField::pmi, rate}}));
    ASSERT_TRUE(rated.ok()) << rate;
    EXPECT_TRUE((rated->terms.home->mortgageInsurance.yearlyRate == Decimal{55, 4})) << rate;
  }
  // Without any of the home's answers there are none.
  const Result<LoanRequest, Refusals> plain = readLoan(answersOf({{LoanField::amount, "162000"}}));
  ASSERT_TRUE(plain.ok());
  EXPECT_FALSE(plain->terms.home.has_value());
  EXPECT_EQ(plain->arithmetic, Arithmetic::single);
}

TEST(ReadHomeCosts, EachRefusalAtItsFieldInTheSameWords) {
  const std::string kPrice = "180000";
  struct Case {
    const char* what;
    Given given;
    std::vector<std::string> refusals;
  };
  const std::vector<Case> cases = {
      {"a down payment above the price",
       {{LoanField::homePrice, kPrice}, {LoanField::downPayment, "200000"}},
       {"--down-payment 200000: must be less than the home price"}},
      {"a down payment of over 100%",
       {{LoanField::homePrice, kPrice}, {LoanField::downPayment, "100.5%"}},
       {"--down-payment 100.5%: must be a percent of 100 or less"}},
      {"a home price of 0", {{LoanField::homePrice, "0"}}, {"--home-price 0: must be more than 0"}},
      {"a negative tax and insurance, dues that are no amount",
       {{LoanField::homePrice, kPrice},
        {LoanField::propertyTax, "-5"},
        {LoanField::insurance, "-$1"},
        {LoanField::hoa, "x"}},
       {"--property-tax -5: must be 0 or more", "--insurance -$1: must be 0 or more",
        "--hoa x: must be an amount, as 300000 or $300,000.00"}},
      {"a tax percent over 100",
       {{LoanField::homePrice, kPrice}, {LoanField::propertyTax, "101%"}},
       {"--property-tax 101%: must be a percent of 100 or less"}},
      {"a bare 0.55 is 55%, and the refusal says how to write 0.55%",
       {{LoanField::homePrice, kPrice}, {LoanField::pmi, "0.55"}},
       {"--pmi 0.55: must be a yearly rate of 5% (0.05) or less; a bare 0.55 is a decimal fraction: for 0.55 "
        "percent write 0.55%"}},
      {"a bare 6 is 6% already",
       {{LoanField::homePrice, kPrice}, {LoanField::pmi, "6"}},
       {"--pmi 6: must be a yearly rate of 5% (0.05) or less"}},
      {"a rate and a monthly amount",
       {{LoanField::homePrice, kPrice}, {LoanField::pmi, "0.5%"}, {LoanField::pmiMonthly, "80"}},
       {"--pmi-monthly 80: give either pmi or pmi-monthly, not both"}},
      {"an amount that is not the price less the down payment",
       {{LoanField::homePrice, kPrice}, {LoanField::downPayment, "20%"}, {LoanField::amount, "150000"}},
       {"--amount 150000: must be the home price less the down payment, 144000.00"}},
      {"mortgage insurance with no value to end it by",
       {{LoanField::amount, "150000"}, {LoanField::pmiMonthly, "80"}},
       {"--pmi-monthly 80: needs the home's price or value"}},
      // The amount's own refusal is told once, and nothing is checked against it.
      {"an amount that is no amount beside a price",
       {{LoanField::homePrice, kPrice}, {LoanField::downPayment, "20%"}, {LoanField::amount, "abc"}},
       {"--amount abc: must be an amount, as 300000 or $300,000.00"}},
      {"dues without a price or an amount", {{LoanField::hoa, "50"}}, {"--amount: required"}},
      // A price that is no amount: the down payment is not checked against it.
      {"a price that is no amount",
       {{LoanField::homePrice, "lots"}, {LoanField::downPayment, "5%"}, {LoanField::hoa, "-1"}},
       {"--home-price lots: must be an amount, as 300000 or $300,000.00", "--hoa -1: must be 0 or more"}},
  };
  for (const Case& c : cases) EXPECT_EQ(refusalsOf(c.given), c.refusals) << c.what;

  // Beside an explicit single precision, the first of the home's answers.
  EXPECT_EQ(refusalsOf({{LoanField::homePrice, kPrice}, {LoanField::hoa, "50"}}, {Arithmetic::single, true}),
            std::vector<std::string>{
                "--home-price 180000: the whole monthly payment is computed in exact arithmetic, not --arithmetic "
                "single"});
}

}  // namespace
}  // namespace qx
