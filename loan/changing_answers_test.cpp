// The answers of a loan that changes: an adjustable rate's, interest alone,
// a recast, biweekly payments; read once, each refusal at its field and all
// of them at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loan/loan_request.h"

namespace qx {
namespace {

using Given = std::vector<std::pair<LoanField, std::string>>;

// Collects the pairs in the order given, so a later pair overrides an earlier one and a case can
// change the base loan by appending to it. Two index pairs, "4%@01-2032" and "3%@01-2031", become
// the single answer "4%@01-2032;3%@01-2031".
LoanAnswers answersOf(const Given& given) {
  LoanAnswers answers;
  for (const auto& [field, text] : given) {
    // A repeatable field is given again, any other replaced.
    std::optional<std::string>& answer = answers[field];
    // An answer not yet given is an empty optional and tests false, so the first text goes in
    // without a leading semicolon.
    answer = answer && rowOf(field).repeatable ? *answer + ";" + text : text;
  }
  return answers;
}

// $216,000 at 3% for 30 years from January 2026, a 5/1 ARM at the index +
// 2.25% with caps of 2, 2 and 5 points.
Given fiveOneArm(Given more) {
  // The caps are written in three ways on purpose, "2", "2%" and ".05", and must read as 0.02,
  // 0.02 and 0.05. The order of these eleven entries matters: a test below removes two of them by
  // position.
  Given given = {{LoanField::kind, "adjustable"},   {LoanField::amount, "$216,000"},  {LoanField::rate, "3%"},
                 {LoanField::years, "30"},          {LoanField::firstMonth, "1"},     {LoanField::firstYear, "2026"},
                 {LoanField::fixedYears, "5"},      {LoanField::margin, "2.25%"},     {LoanField::firstCap, "2"},
                 {LoanField::periodicCap, "2%"},    {LoanField::lifetimeCap, ".05"}};
  // The case's answers go last so that they win over the base ones in answersOf.
  given.insert(given.end(), more.begin(), more.end());
  return given;
}

// An accepted loan gives an empty list, so comparing with an empty list checks acceptance. The
// "--" makes each refusal begin with its field as an option, as in "--floor 8.5%".
std::vector<std::string> linesOf(const Result<LoanRequest, Refusals>& loan) {
  std::vector<std::string> lines;
  if (loan.ok()) return lines;
  for (const Refusal& refusal : loan.error()) lines.push_back(refusal.text("--"));
  return lines;
}

// Dereferences the parsed value unchecked, so it takes only text that parseDecimal accepts.
Decimal d(const char* text) { return *parseDecimal(text); }

TEST(ReadChangingLoan, AnAdjustableRateItsCapsAndItsPath) {
  const Result<LoanRequest, Refusals> worst = readLoan(answersOf(fiveOneArm({{LoanField::worstCase, "yes"}})));
  // GoogleTest evaluates the streamed message only when the assertion fails. That matters here:
  // front() on the empty list of an accepted loan would be undefined.
  ASSERT_TRUE(worst.ok()) << linesOf(worst).front();
  const LoanTerms& terms = worst->terms;
  EXPECT_EQ(terms.kind, LoanKind::adjustable);
  EXPECT_EQ(terms.fixedYears, 5.0f);
  EXPECT_EQ(terms.adjustMonths, 12.0f);  // when not given
  EXPECT_EQ(terms.margin, d(".0225"));
  EXPECT_EQ(terms.firstCap, d(".02"));
  EXPECT_EQ(terms.periodicCap, d(".02"));
  EXPECT_EQ(terms.lifetimeCap, d(".05"));
  EXPECT_EQ(terms.rateFloor, d(".0225"));  // the margin, when not given
  EXPECT_EQ(terms.ratePath, RatePath::worstCase);
  EXPECT_EQ(terms.rounding, RateRounding::nearest);
  // Beyond the office's programs: in exact cents.
  EXPECT_EQ(worst->arithmetic, Arithmetic::exact);

  // Three index answers for the repeatable field: one undated for the start, then two dated ones
  // in rising order. The other fields replace what the first part of this test sees as defaults.
  const Result<LoanRequest, Refusals> path = readLoan(answersOf(fiveOneArm({{LoanField::index, "4.5%"},
                                                                             {LoanField::index, "5%@01-2032"},
                                                                             {LoanField::index, ".0525@07-2032"},
                                                                             {LoanField::rounding, "up"},
                                                                             {LoanField::adjustMonths, "6"},
                                                                             {LoanField::floor, "1%"}})));
  ASSERT_TRUE(path.ok()) << linesOf(path).front();
  EXPECT_EQ(path->terms.ratePath, RatePath::index);
  ASSERT_EQ(path->terms.index.size(), 3u);
  EXPECT_EQ(path->terms.index[0].rate, d(".045"));
  // The undated value has no starting month; the dated ones carry theirs, as entry 2 shows.
  EXPECT_FALSE(path->terms.index[0].from.has_value());
  EXPECT_EQ(path->terms.index[2].rate, d(".0525"));
  EXPECT_EQ(path->terms.index[2].from, (PaymentMonth{7, 2032}));
  EXPECT_EQ(path->terms.rounding, RateRounding::up);
  EXPECT_EQ(path->terms.adjustMonths, 6.0f);
  // A floor that is given holds even below the margin: 1% here against a margin of 2.25%, which
  // would otherwise be the floor.
  EXPECT_EQ(path->terms.rateFloor, d(".01"));
}

TEST(ReadChangingLoan, ContradictionsAreRefusedAtTheirFieldsAllAtOnce) {
  struct Case {
    Given more;
    // Empty when the loan is to be accepted.
    std::vector<std::string> lines;
  };
  // Each case is added to the 5/1 ARM. The highest rate is 3% + 5% = 8%, so a floor of 8.5% is
  // refused. The first change comes five years after January 2026, in 01-2031, so an index value
  // that starts in 02-2031 leaves it without one. An unreadable worst-case answer counts as not
  // given, which is why that case also gets the refusal for the missing index.
  const std::vector<Case> cases = {
      {{{LoanField::firstCap, "-1%"}, {LoanField::index, "4%"}}, {"--first-cap -1%: must not be below 0"}},
      // A periodic cap above the lifetime cap is allowed: the lifetime cap still holds.
      {{{LoanField::periodicCap, "6%"}, {LoanField::index, "4%"}}, {}},
      {{{LoanField::floor, "8.5%"}, {LoanField::index, "4%"}},
       {"--floor 8.5%: is above the highest rate, the initial rate and the lifetime cap: 8%"}},
      {{{LoanField::index, "4%@01-2032"}, {LoanField::index, "3%@01-2031"}},
       {"--index 3%@01-2031: is out of order: it must come after 01-2032"}},
      {{{LoanField::index, "4%@01-2031"}, {LoanField::index, "3%"}},
       {"--index 3%: an undated value comes first, alone"}},
      {{{LoanField::index, "4%@13-2031"}}, {"--index 4%@13-2031: must be RATE or RATE@MM-YYYY, as 4.5%@01-2032"}},
      {{{LoanField::index, "4%@02-2031"}},
       {"--index 4%@02-2031: has no value for the first change, 01-2031: date one then or before, or give one "
        "undated"}},
      {{}, {"--index: required, or worst-case or best-case"}},
      {{{LoanField::worstCase, "yes"}, {LoanField::bestCase, "yes"}}, {"--best-case: not with worst-case"}},
      {{{LoanField::worstCase, "yes"}, {LoanField::index, "4%"}}, {"--index 4%: not with worst-case"}},
      {{{LoanField::worstCase, "maybe"}}, {"--worst-case maybe: must be no or yes", "--index: required, or worst-case or best-case"}},
      {{{LoanField::rounding, "half"}, {LoanField::index, "4%"}}, {"--rounding half: must be nearest, up or down"}},
      {{{LoanField::frequency, "biweekly"}, {LoanField::index, "4%"}},
       {"--frequency biweekly: not for an adjustable loan, which is paid monthly"}},
      {{{LoanField::payment, "1200"}, {LoanField::index, "4%"}},
       {"--payment 1200: is for a level monthly payment: this loan's payment changes as its terms say; give "
        "extra"}},
  };
  for (const Case& c : cases) {
    // Whole lists are compared, so an extra refusal fails a case just as a missing one does. The
    // label must not index into the empty list of the accepted case.
    EXPECT_EQ(linesOf(readLoan(answersOf(fiveOneArm(c.more)))), c.lines) << (c.lines.empty() ? "" : c.lines[0]);
  }
  // Every one at once, each at its field, in the order of the fields.
  Given all = fiveOneArm({{LoanField::fixedYears, "30"}, {LoanField::lifetimeCap, "97%"},
                          {LoanField::interestOnlyYears, "35"}, {LoanField::index, "4%"}});
  all.erase(all.begin() + 6);   // the fixed years of the ARM
  // The first removal moved the later entries down by one, so the lifetime cap, entry 10 of the
  // base loan, is now at 9. Changing the order of the base answers means changing both positions.
  all.erase(all.begin() + 9);   // its lifetime cap
  // Both limits are strict: 30 fixed years equal the term and are refused, and 3% + 97% reaches
  // exactly 100%.
  EXPECT_EQ(linesOf(readLoan(answersOf(all))),
            (std::vector<std::string>{"--fixed-years 30: must be less than years, 30: the rate changes within the term",
                                      "--lifetime-cap 97%: takes the rate to 100% or more above the initial 3%",
                                      "--interest-only-years 35: must be less than years, 30"}));
}

TEST(ReadChangingLoan, WhatOnlyAnAdjustableRateTakesIsRefusedForOtherKinds) {
  // No kind is given here, and the loan is still read as one that does not take an adjustable
  // rate's answers.
  Given conventional = {{LoanField::amount, "300000"}, {LoanField::rate, "6%"},      {LoanField::years, "30"},
                        {LoanField::firstMonth, "1"},  {LoanField::firstYear, "2026"}};
  // What the form sends for every loan, its first answers, are no answers.
  Given defaults = conventional;
  // The first choice in a field's row stands for its default, so sending it must have the same
  // effect as leaving the field out, even for fields that belong to an adjustable loan.
  for (LoanField field : {LoanField::rounding, LoanField::worstCase, LoanField::bestCase, LoanField::prepay,
                          LoanField::frequency}) {
    defaults.emplace_back(field, std::string(rowOf(field).choices.front()));
  }
  // Single arithmetic must survive: the defaults may not make the loan count as one that changes,
  // which would be refused in that arithmetic.
  const Result<LoanRequest, Refusals> plain = readLoan(answersOf(defaults), {Arithmetic::single, true});
  ASSERT_TRUE(plain.ok()) << linesOf(plain).front();
  EXPECT_FALSE(changesOverTime(plain->terms));
  EXPECT_EQ(plain->arithmetic, Arithmetic::single);

  Given adjustableAnswers = conventional;
  adjustableAnswers.insert(adjustableAnswers.end(),
                           {{LoanField::margin, "2%"}, {LoanField::worstCase, "yes"}, {LoanField::rounding, "up"}});
  // The refusals follow the order of the fields, not of the answers: worst-case was given before
  // rounding but is reported after it.
  EXPECT_EQ(linesOf(readLoan(answersOf(adjustableAnswers))),
            (std::vector<std::string>{"--margin 2%: only for kind adjustable", "--rounding up: only for kind adjustable",
                                      "--worst-case yes: only for kind adjustable"}));
}

TEST(ReadChangingLoan, InterestAloneRecastAndBiweekly) {
  Given loan = {{LoanField::amount, "300000"}, {LoanField::rate, "6%"},      {LoanField::years, "30"},
                {LoanField::firstMonth, "1"},  {LoanField::firstYear, "2026"}};
  // Copies the base loan on each call, so no case sees another's answers. Exact arithmetic is
  // asked for because these loans change over time.
  auto with = [&](Given more) {
    Given given = loan;
    given.insert(given.end(), more.begin(), more.end());
    return readLoan(answersOf(given), {Arithmetic::exact, false});
  };
  const Result<LoanRequest, Refusals> interestOnly = with({{LoanField::interestOnlyYears, "10"}});
  ASSERT_TRUE(interestOnly.ok());
  EXPECT_EQ(interestOnly->terms.interestOnlyYears, 10.0f);
  EXPECT_TRUE(changesOverTime(interestOnly->terms));
  // November 2055 is the month of the 780th payment counted further down, so a lump in that month
  // is still taken.
  const Result<LoanRequest, Refusals> biweekly =
      with({{LoanField::frequency, "accelerated-biweekly"}, {LoanField::lump, "5000@11-2055"}});
  ASSERT_TRUE(biweekly.ok()) << linesOf(biweekly).front();
  EXPECT_EQ(biweekly->terms.frequency, PaymentFrequency::acceleratedBiweekly);
  // A recast needs something prepaid to recast on, here the lump; the same answer without one is
  // refused just below.
  const Result<LoanRequest, Refusals> recast = with({{LoanField::prepay, "recast"}, {LoanField::lump, "5000@06-2030"}});
  ASSERT_TRUE(recast.ok()) << linesOf(recast).front();
  EXPECT_EQ(recast->terms.prepay, Prepayment::recast);

  EXPECT_EQ(linesOf(with({{LoanField::prepay, "recast"}})),
            std::vector<std::string>{"--prepay recast: only with extra or lump"});
  EXPECT_EQ(linesOf(with({{LoanField::interestOnlyYears, "-1"}})),
            std::vector<std::string>{"--interest-only-years -1: must not be below 0"});
  // Interest alone for the first years means more than one payment amount, so a single fixed
  // payment contradicts it, and the refusal points to extra instead.
  EXPECT_EQ(linesOf(with({{LoanField::interestOnlyYears, "2"}, {LoanField::payment, "3000"}})),
            std::vector<std::string>{"--payment 3000: is for a level monthly payment: this loan's payment changes as "
                                     "its terms say; give extra"});
  // 780 biweekly payments from January 1, 2026 end on November 11, 2055
  // (779 x 14 days later): a lump of December is after them.
  EXPECT_EQ(linesOf(with({{LoanField::frequency, "biweekly"}, {LoanField::lump, "5000@12-2055"}})),
            std::vector<std::string>{"--lump 5000@12-2055: is after the last payment, 11-2055"});
  // The office machine's arithmetic has none of these.
  const Given single = {{LoanField::interestOnlyYears, "10"}};
  // Built by hand rather than through the lambda, which would ask for exact arithmetic; the ten
  // years of interest alone that passed above must now be refused.
  Given withSingle = loan;
  withSingle.insert(withSingle.end(), single.begin(), single.end());
  EXPECT_EQ(linesOf(readLoan(answersOf(withSingle), {Arithmetic::single, true})),
            std::vector<std::string>{
                "--interest-only-years 10: a loan that changes is computed in exact arithmetic, not --arithmetic single"});
  // The extra amount is there so that recast has a prepayment to work on; otherwise it could be
  // refused for lacking one rather than for the balloon.
  Given balloon = loan;
  balloon.insert(balloon.end(), {{LoanField::kind, "balloon"},
                                 {LoanField::payment, "2000"},
                                 {LoanField::frequency, "biweekly"},
                                 {LoanField::prepay, "recast"},
                                 {LoanField::extra, "100"}});
  // Only the frequency is reported although recast does not fit either, so the second refusal
  // shows only once the first is out of the way.
  EXPECT_EQ(linesOf(readLoan(answersOf(balloon))),
            (std::vector<std::string>{"--frequency biweekly: not for a balloon loan"}));
  // Entry 7 is the frequency: five base answers, then the kind at 5 and the payment at 6.
  balloon.erase(balloon.begin() + 7);
  EXPECT_EQ(linesOf(readLoan(answersOf(balloon))),
            (std::vector<std::string>{"--prepay recast: not for a balloon loan, whose payment is as agreed"}));
}

// What a loan that changes cannot be combined with, refused at the answer
// that does not fit: a prepayment speed (which prepays a share of a level
// loan's balance) and, for payments every two weeks, the costs of monthly
// payments.
TEST(ReadChangingLoan, WhatALoanThatChangesIsNotCombinedWith) {
  const Given biweekly = {{LoanField::amount, "300000"}, {LoanField::rate, "6.5%"},   {LoanField::years, "30"},
                          {LoanField::firstMonth, "1"},  {LoanField::firstYear, "2026"},
                          {LoanField::frequency, "biweekly"}};
  // Association dues belong to the whole monthly payment and points to the cost of credit, so both
  // cases expect this same refusal, placed at the frequency and not at the cost.
  const std::string notMonthly =
      "--frequency biweekly: not with the whole monthly payment or the cost of credit, which are of monthly payments";
  struct Case {
    Given given;
    std::string refusal;
  };
  // The lambdas run at once, each adding one cost to its own copy of the biweekly loan, so a
  // refusal can come only from that pairing.
  const std::vector<Case> cases = {
      {fiveOneArm({{LoanField::worstCase, "yes"}, {LoanField::cpr, "6%"}}),
       "--cpr 6%: not for a loan that changes: give extra or lump"},
      {fiveOneArm({{LoanField::worstCase, "yes"}, {LoanField::psa, "150%"}}),
       "--psa 150%: not for a loan that changes: give extra or lump"},
      {[&] {
         Given given = biweekly;
         given.push_back({LoanField::hoa, "50"});
         return given;
       }(),
       notMonthly},
      {[&] {
         Given given = biweekly;
         given.push_back({LoanField::points, "1"});
         return given;
       }(),
       notMonthly},
  };
  for (const Case& c : cases) {
    const Result<LoanRequest, Refusals> loan = readLoan(answersOf(c.given));
    // Exactly one refusal is expected, so a combination reported at both of its answers would
    // fail.
    EXPECT_EQ(linesOf(loan), std::vector<std::string>{c.refusal});
  }
  // Each alone is taken.
  EXPECT_TRUE(readLoan(answersOf(biweekly)).ok());
  // Shows that the base loans are valid by themselves, without which the refusals above would
  // prove little about the combinations.
  EXPECT_TRUE(readLoan(answersOf(fiveOneArm({{LoanField::worstCase, "yes"}}))).ok());
}

}  // namespace
}  // namespace qx
