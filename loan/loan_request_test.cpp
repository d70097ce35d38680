// Reading a loan's answers as every surface does: each number read once as
// the office machine reads it, checked by the conditions of its field, and
// every refusal in the order the printer programs ask.
#include "loan/loan_request.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "loan/payment_request.h"
#include "text/number_input.h"

namespace qx {
namespace {

// Fields go in by key, so the order of the pairs has no effect on the order of refusals, and a
// field listed twice keeps its last text. A field left out stays unanswered, which is how the
// tests below reach the "required" refusals.
LoanAnswers answersOf(const std::vector<std::pair<LoanField, std::string>>& given) {
  LoanAnswers answers;
  for (const auto& [field, text] : given) answers[field] = text;
  return answers;
}

// The valid loan the tests start from. They copy it and overwrite by position, [0] for the amount
// and [1] for the rate, so those two must stay first. No kind is given, and readLoan then treats
// the loan as conventional.
const std::vector<std::pair<LoanField, std::string>> kThirtyYears = {
    {LoanField::amount, "100000"}, {LoanField::rate, ".12"},      {LoanField::years, "30"},
    {LoanField::firstMonth, "1"},  {LoanField::firstYear, "1986"}, {LoanField::tax, ".22"}};

// Keeps the order of the refusals, so comparing the result with a list checks sequence, wording
// and the absence of extra refusals together. The "--" is put before the field name, giving lines
// such as "--rate 150: must be below 100%".
std::vector<std::string> linesOf(const Refusals& refusals) {
  std::vector<std::string> lines;
  for (const Refusal& refusal : refusals) lines.push_back(refusal.text("--"));
  return lines;
}

TEST(ReadNumber, ReadsWhatTheOfficeMachinesInputReads) {
  // The float each reading gives is the one the dialogs' input takes
  // (parseSingleReply), also where a tiny, a huge or a long reply decides it.
  for (const char* reply : {"100000", " .12 ", "-.05", "1e5", "1e-30", "3.4e38", "0.1234567890123456789012345",
                            "", "100000.00390625000000000001", "1.17549435E-38"}) {
    // The long reply 100000.00390625000000000001 tests rounding: floats near 100000 are 0.0078125
    // apart, so it lies just above the midpoint between two of them. Rounding to a double first
    // would drop the tail, leave an exact tie and give 100000 instead of 100000.0078125.
    const std::optional<NumberAnswer> read = readNumber(reply);
    ASSERT_TRUE(read.has_value()) << reply;
    // Exact equality is meant here, with no tolerance. The dereference needs parseSingleReply to
    // accept the reply as well, so only replies that both readers take belong in this list.
    EXPECT_EQ(read->value, *parseSingleReply(reply)) << reply;
  }
  // What the input refuses, this refuses: not one number, or beyond a float.
  for (const char* reply : {"abc", "1,000", "12abc", "1 2", "inf", "3.5e38", "1e39"}) {
    // The largest float is about 3.4028e38, so 3.5e38 is refused here while 3.4e38 is read in the
    // list above.
    EXPECT_FALSE(readNumber(reply).has_value()) << reply;
    EXPECT_FALSE(parseSingleReply(reply).has_value()) << reply;
  }
}

TEST(ReadLoan, MoneyAndRatesAsPeopleWriteThem) {
  // The same loan whichever way its amount and rate are written: a rate of
  // 1 or more, or with "%", is a percent.
  for (const auto& [amount, rate] : std::vector<std::pair<std::string, std::string>>{
           {"300000", ".065"}, {"$300,000", "6.5"}, {"300,000.00", "6.5%"}, {"$300000.00", " 6.5 % "}}) {
    std::vector<std::pair<LoanField, std::string>> given = kThirtyYears;
    given[0].second = amount;
    given[1].second = rate;
    const Result<LoanRequest, Refusals> loan = readLoan(answersOf(given));
    ASSERT_TRUE(loan.ok()) << amount << " " << rate;
    EXPECT_TRUE(loan->terms.loanAmount == Decimal::whole(300000)) << amount;
    // Decimal{65, 3} is 65 with three decimal places, .065, and all four spellings must arrive at
    // it: 6.5 and 6.5% are divided by 100, .065 is kept. The inner parentheses stop the comma in
    // the braces from splitting the macro's arguments.
    EXPECT_TRUE((loan->terms.annualRate == Decimal{65, 3})) << rate;
  }
  // The reasons, in words that read after the field and the text.
  struct Case {
    LoanField field;
    // An empty reason marks a text that must be accepted; otherwise it is the refusal's reason
    // alone, without the field and text that Refusal::text puts before it.
    std::string text, reason;
  };
  for (const Case& c : std::vector<Case>{
           {LoanField::amount, "-300000", "must be more than 0"},
           {LoanField::amount, "0", "must be more than 0"},
           {LoanField::amount, "300000.001", "must be in whole cents, two places at most"},
           {LoanField::amount, "30,0000", "must be an amount, as 300000 or $300,000.00"},
           {LoanField::amount, "$$300", "must be an amount, as 300000 or $300,000.00"},
           {LoanField::rate, "6.5%%", "must be a rate, as 6.5%, 6.5 or .065"},
           {LoanField::rate, "100", "must be below 100%"},
           {LoanField::tax, "1", ""},  // 1%
       }) {
    // Each case starts again from the valid loan, so the field under test is the only one that can
    // be refused and front() below is its refusal.
    LoanAnswers answers = answersOf(kThirtyYears);
    answers[c.field] = c.text;
    const Result<LoanRequest, Refusals> loan = readLoan(answers);
    if (c.reason.empty()) {
      EXPECT_TRUE(loan.ok()) << c.text;
      continue;
    }
    ASSERT_FALSE(loan.ok()) << c.text;
    EXPECT_EQ(loan.error().front().reason, c.reason) << c.text;
  }
}

TEST(ReadLoan, KeepsEachMoneyAndRateAnswerAsTyped) {
  const Result<LoanRequest, Refusals> loan = readLoan(answersOf(kThirtyYears));
  ASSERT_TRUE(loan.ok());
  const LoanTerms& terms = loan->terms;
  EXPECT_TRUE((terms.annualRate == Decimal{12, 2}));
  EXPECT_TRUE((terms.taxRate == Decimal{22, 2}));
  EXPECT_TRUE(terms.loanAmount == Decimal::whole(100000));
  // Years and first year are held as floats, and whole numbers of this size are exact in a float,
  // so plain equality is enough.
  EXPECT_EQ(terms.termYears, 30.0f);
  EXPECT_EQ(terms.firstYear, 1986.0f);
  // With no choice passed and no scenario field answered, the default of ArithmeticChoice carries
  // through to the loan.
  EXPECT_EQ(loan->arithmetic, Arithmetic::single);
}

TEST(ReadLoan, EveryRefusalAtOnceInTheDialogsOrder) {
  // The first is the one QX002's dialog meets first; the others follow in
  // the order it would have asked them.
  const Result<LoanRequest, Refusals> loan = readLoan(answersOf({{LoanField::amount, "abc"},
                                                                 {LoanField::rate, "150"},
                                                                 {LoanField::years, "41"},
                                                                 {LoanField::firstYear, "1899.5"},
                                                                 {LoanField::tax, "100%"},
                                                                 {LoanField::name, "A\nB"}}));
  ASSERT_FALSE(loan.ok());
  // Tax was given fifth but is reported first, and the name comes after all the numbers. The first
  // month was never given, so it is refused in its own place in the order, making seven refusals
  // from six answers. The U+000A is the newline inside the name.
  EXPECT_EQ(linesOf(loan.error()), (std::vector<std::string>{
                                       "--tax 100%: must be below 100%",
                                       "--amount abc: must be an amount, as 300000 or $300,000.00",
                                       "--rate 150: must be below 100%",
                                       "--years 41: must be 40 years or less",
                                       "--first-month: required",
                                       "--first-year 1899.5: must be a year of 1900 or later",
                                       "--name: must not hold a control character (U+000A)",
                                   }));
}

TEST(ReadLoan, ABalloonsPaymentIsTypedOrComputedNeverBoth) {
  // Builds a balloon from the valid conventional loan plus the answers that settle its payment.
  // The vector is copied on each call, so no call sees another's answers.
  auto balloon = [](std::vector<std::pair<LoanField, std::string>> more) {
    std::vector<std::pair<LoanField, std::string>> given = kThirtyYears;
    given.emplace_back(LoanField::kind, "balloon");
    given.insert(given.end(), more.begin(), more.end());
    return readLoan(answersOf(given));
  };
  const Result<LoanRequest, Refusals> computed =
      balloon({{LoanField::paymentRate, "100%"}, {LoanField::amortizedYears, "30"}});
  ASSERT_TRUE(computed.ok());  // QX004 takes a payment rate of 1, that is 100%
  EXPECT_TRUE(computed->terms.paymentComputed);
  const Result<LoanRequest, Refusals> typed = balloon({{LoanField::payment, "$1,250.50"}});
  ASSERT_TRUE(typed.ok());
  EXPECT_FALSE(typed->terms.paymentComputed);
  // The dollar sign and comma are dropped and both decimal places kept: $1,250.50 becomes 125050
  // with two places.
  EXPECT_TRUE((typed->terms.monthlyPayment == Decimal{125050, 2}));
  const Result<LoanRequest, Refusals> both = balloon({{LoanField::payment, "900"}, {LoanField::paymentRate, ".1"}});
  ASSERT_FALSE(both.ok());
  // An empty prefix gives the bare field name, where the other tests pass "--" to get the option's
  // spelling.
  EXPECT_EQ(both.error().front().text(""), "payment 900: give either payment or payment-rate with amortized-years, not both");
  const Result<LoanRequest, Refusals> neither = balloon({});
  ASSERT_FALSE(neither.ok());
  // Nothing was typed for the payment, so the line goes from the field name straight to the
  // reason.
  EXPECT_EQ(neither.error().front().text(""), "payment: required for a balloon, or payment-rate with amortized-years");
  // A conventional loan has no payment rate.
  std::vector<std::pair<LoanField, std::string>> conventional = kThirtyYears;
  conventional.emplace_back(LoanField::paymentRate, ".1");
  // The temporary result lives until the end of this statement, so reading its error in place is
  // valid. This relies on the loan being refused, as no ok() check comes first.
  EXPECT_EQ(readLoan(answersOf(conventional)).error().front().text(""), "payment-rate .1: only for a balloon loan");
}

TEST(ReadLoan, AScenarioIsCheckedOnceTheLoanIsTakenAndSelectsExactCents) {
  std::vector<std::pair<LoanField, std::string>> given = kThirtyYears;
  given.emplace_back(LoanField::extra, "200");
  const Result<LoanRequest, Refusals> loan = readLoan(answersOf(given));
  ASSERT_TRUE(loan.ok());
  // The default choice is also single, but with byOption false, so the scenario may replace it
  // with exact. Only the explicit choice below turns the same answers into a refusal.
  EXPECT_EQ(loan->arithmetic, Arithmetic::exact);
  // The extra is typed in dollars and held in cents: 200 becomes 20000.
  EXPECT_EQ(loan->terms.scenario.monthlyExtra, Cents::of(20000));
  // An explicit single precision contradicts it.
  const Result<LoanRequest, Refusals> single = readLoan(answersOf(given), {Arithmetic::single, true});
  ASSERT_FALSE(single.ok());
  EXPECT_EQ(single.error().front().text("--"),
            "--extra 200: a scenario is computed in exact arithmetic, not --arithmetic single");
  // A refused loan leaves its scenario unread: a lump's month needs the loan's.
  given.emplace_back(LoanField::lump, "5000@13-2030");
  given[1].second = "150";
  const Result<LoanRequest, Refusals> refused = readLoan(answersOf(given));
  ASSERT_FALSE(refused.ok());
  // One line only: neither the extra nor the lump with its month 13 adds a refusal once the rate
  // of 150 has failed.
  EXPECT_EQ(linesOf(refused.error()), std::vector<std::string>{"--rate 150: must be below 100%"});
}

// A prepayment speed is a rate as people write one: 6%, 6 and .06 are the
// same CPR, 150 and 150% the same PSA multiple of 1.5.
TEST(ReadLoan, APrepaymentSpeedIsARateAndAScenario) {
  struct Case {
    LoanField field;
    std::string text;
    // Left as {} in the refusal cases, where the loop moves on before comparing it.
    PrepaymentSpeed::Measure measure;
    const char* rate;  // as kept; empty for a refusal
    std::string refusal;
  };
  // The bounds are inclusive for a speed, unlike the loan's own rate: 0 and 100% CPR are both
  // taken. For PSA, 100% peaks at 6% CPR, so 1666% gives 16.66 x 6% = 99.96%, still within 100%,
  // while 1667% would give 100.02%.
  const std::vector<Case> cases = {
      {LoanField::cpr, "6%", PrepaymentSpeed::Measure::cpr, ".06", ""},
      {LoanField::cpr, "6", PrepaymentSpeed::Measure::cpr, ".06", ""},
      {LoanField::cpr, ".06", PrepaymentSpeed::Measure::cpr, ".06", ""},
      {LoanField::cpr, "0", PrepaymentSpeed::Measure::cpr, "0", ""},
      {LoanField::cpr, "100%", PrepaymentSpeed::Measure::cpr, "1", ""},
      {LoanField::psa, "150", PrepaymentSpeed::Measure::psa, "1.5", ""},
      {LoanField::psa, "150%", PrepaymentSpeed::Measure::psa, "1.5", ""},
      {LoanField::psa, "1666%", PrepaymentSpeed::Measure::psa, "16.66", ""},
      {LoanField::cpr, "101%", {}, "", "--cpr 101%: must be from 0 to 100%"},
      {LoanField::cpr, "-1%", {}, "", "--cpr -1%: must be from 0 to 100%"},
      {LoanField::psa, "1667", {}, "", "--psa 1667: must be from 0 to 1666%, where 6% CPR becomes 100%"},
      {LoanField::cpr, "fast", {}, "", "--cpr fast: must be a rate, as 6.5%, 6.5 or .065"},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<LoanField, std::string>> given = kThirtyYears;
    given.emplace_back(c.field, c.text);
    const Result<LoanRequest, Refusals> loan = readLoan(answersOf(given));
    if (!c.refusal.empty()) {
      ASSERT_FALSE(loan.ok()) << c.text;
      EXPECT_EQ(linesOf(loan.error()), std::vector<std::string>{c.refusal});
      continue;
    }
    ASSERT_TRUE(loan.ok()) << c.text;
    // Holds for a speed of 0 too: answering the field is what makes a scenario, not the size of
    // the speed.
    EXPECT_EQ(loan->arithmetic, Arithmetic::exact) << c.text;
    EXPECT_EQ(loan->terms.scenario.prepayment.measure, c.measure) << c.text;
    EXPECT_EQ(loan->terms.scenario.prepayment.rate, *parseDecimal(c.rate)) << c.text;
  }
  std::vector<std::pair<LoanField, std::string>> both = kThirtyYears;
  // Each speed would be accepted alone; together the refusal falls on psa. Its place at the end
  // matters, since pop_back below removes it to leave cpr by itself.
  both.insert(both.end(), {{LoanField::cpr, "6"}, {LoanField::psa, "100"}});
  EXPECT_EQ(linesOf(readLoan(answersOf(both)).error()),
            std::vector<std::string>{"--psa 100: give either cpr or psa, not both"});
  both.pop_back();
  EXPECT_EQ(linesOf(readLoan(answersOf(both), {Arithmetic::single, true}).error()),
            std::vector<std::string>{"--cpr 6: a scenario is computed in exact arithmetic, not --arithmetic single"});
}

TEST(ReadPaymentTerms, TheCalculatorsFieldsAndTheirWords) {
  PaymentAnswers answers;
  answers[PaymentField::amount] = "100000";
  answers[PaymentField::rate] = "100";
  answers[PaymentField::years] = "45";
  answers[PaymentField::perYear] = "13";
  const Result<PaymentTerms, Refusals> refused = readPaymentTerms(answers);
  ASSERT_FALSE(refused.ok());
  // The amount is valid and adds no line. A rate of 100 reads as 100%, just outside its limit, and
  // a single call reports all three bad answers.
  EXPECT_EQ(linesOf(refused.error()), (std::vector<std::string>{"--rate 100: must be below 100%",
                                                                "--years 45: must be 40 years or less",
                                                                "--per-year 13: must be from 1 to 12"}));
  // Twelve payments a year when not given; each answer kept as typed.
  answers[PaymentField::rate] = ".12";
  answers[PaymentField::years] = "30";
  // The same answers are used again, so the refused 13 has to be cleared for the default to apply.
  answers[PaymentField::perYear].reset();
  const Result<PaymentTerms, Refusals> terms = readPaymentTerms(answers);
  ASSERT_TRUE(terms.ok());
  EXPECT_TRUE((terms->rate == Decimal{12, 2}));
  EXPECT_TRUE(terms->paymentsPerYear == Decimal::whole(12));
}

}  // namespace
}  // namespace qx
