/*
 * Checks the tolerance rules with tables of hand-made cases, most of them placed on or just past a
 * limit. Small builders make streams for the shape test, and the other tests pass figures straight
 * to the checks. Each loop labels its failures with the case's name or disclosed value, so one run
 * can report several bad rows.
 */
#include "apr/tolerance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

// Takes the month first, as the dates in the cases are read, and reorders to the year, month, day
// of CalendarDate.
CalendarDate on(int month, int day, int year) { return {year, month, day}; }

CashStream advance(int64_t cents, CalendarDate date) {
  return {.kind = CashStream::Kind::advance, .amount = Cents::of(cents), .first = date};
}
// The period is left at its default, so these streams are monthly.
CashStream payments(int64_t cents, CalendarDate first, int count) {
  return {.kind = CashStream::Kind::payment, .amount = Cents::of(cents), .first = first, .count = count};
}

TEST(TransactionShape, IrregularOnlyBeyondTheFirstPeriodAndTheFirstAndFinalPayments) {
  struct Case {
    std::string name;
    Transaction transaction;
    TransactionShape shape;
  };
  const CashStream loan = advance(500000, on(1, 10, 2024));
  // Each row changes one feature of the level loan, so the flag it expects has a single cause. In
  // the skipped month, payments run to July 10 and resume on September 10, a two-month gap among
  // monthly ones. In the charge that ends, the per-date sum falls from 24500 to 23000 cents after
  // the sixth payment, though each stream is level by itself.
  const std::vector<Case> cases = {
      {"level", {{loan, payments(23000, on(2, 10, 2024), 24)}}, {}},
      {"a long first period", {{loan, payments(23000, on(4, 1, 2024), 24)}}, {}},
      {"a first and a final payment of their own",
       {{loan, payments(25000, on(2, 10, 2024), 1), payments(23000, on(3, 10, 2024), 22),
         payments(28000, on(1, 10, 2026), 1)}},
       {}},
      {"two advances", {{loan, advance(1000, on(1, 20, 2024)), payments(23000, on(2, 10, 2024), 24)}},
       {.multipleAdvances = true}},
      {"two advances on one day", {{loan, advance(1000, on(1, 10, 2024)), payments(23000, on(2, 10, 2024), 24)}},
       {}},
      {"a month skipped", {{loan, payments(23000, on(2, 10, 2024), 6), payments(23000, on(9, 10, 2024), 6)}},
       {.irregularPeriods = true}},
      // Mortgage insurance paid with the first six payments only.
      {"a charge that ends", {{loan, payments(23000, on(2, 10, 2024), 12), payments(1500, on(2, 10, 2024), 6)}},
       {.irregularAmounts = true}},
      {"three payments, the middle one alone",
       {{loan, payments(1000, on(2, 10, 2024), 1), payments(2000, on(3, 10, 2024), 1),
         payments(3000, on(4, 10, 2024), 1)}},
       {}},
  };
  for (const Case& c : cases) {
    const TransactionShape shape = shapeOf(c.transaction);
    EXPECT_EQ(shape.multipleAdvances, c.shape.multipleAdvances) << c.name;
    EXPECT_EQ(shape.irregularPeriods, c.shape.irregularPeriods) << c.name;
    EXPECT_EQ(shape.irregularAmounts, c.shape.irregularAmounts) << c.name;
    EXPECT_EQ(shape.irregular(), c.shape.irregular()) << c.name;
  }
}

// Against a computed 10%: an eighth of a point either way is accurate, a
// thousandth more is not; a quarter for an irregular transaction.
TEST(DisclosedApr, IsAccurateWithinAnEighthOrAQuarterOfAPoint) {
  struct Case {
    const char* disclosed;
    bool irregular;
    bool accurate;
    double difference;
  };
  const std::vector<Case> cases = {
      {"10", false, true, 0},           {"10.125", false, true, 0.125},  {"9.875", false, true, -0.125},
      {"10.126", false, false, 0.126},  {"9.874", false, false, -0.126}, {"10.25", true, true, 0.25},
      {"9.75", true, true, -0.25},      {"10.251", true, false, 0.251},  {"10.126", true, true, 0.126},
  };
  for (const Case& c : cases) {
    // The literals are known to parse, so the optional is dereferenced unchecked; a malformed one
    // added here would be undefined behavior, not a failed expectation.
    const ToleranceCheck check = checkDisclosedApr(*parseDecimal(c.disclosed), 10, c.irregular);
    EXPECT_EQ(check.accurate, c.accurate) << c.disclosed;
    // Figures such as 10.126 have no exact binary form, so the difference is compared within a
    // small margin; the tolerances 0.125 and 0.25 do, and are compared exactly.
    EXPECT_NEAR(static_cast<double>(check.difference), c.difference, 1e-15) << c.disclosed;
    EXPECT_EQ(static_cast<double>(check.tolerance), c.irregular ? 0.25 : 0.125);
  }
}

// A mortgage's finance charge may be understated by $100 at most, and
// overstated by any amount.
TEST(DisclosedFinanceCharge, IsAccurateUnderstatedByAHundredDollarsOrOverstated) {
  struct Case {
    int64_t disclosed;
    bool accurate;
  };
  const int64_t actual = 11911074;  // $119,110.74
  // The two middle understatements differ by one cent and pin the limit as inclusive: 10000 cents
  // short passes, 10001 fails. A disclosed charge of zero is simply short by the whole actual
  // amount.
  for (const Case& c : std::vector<Case>{{actual, true},
                                         {actual - 10000, true},
                                         {actual - 10001, false},
                                         {actual + 500000, true},
                                         {0, false}}) {
    const FinanceChargeCheck check = checkDisclosedFinanceCharge(Cents::of(c.disclosed), Cents::of(actual));
    EXPECT_EQ(check.accurate, c.accurate) << c.disclosed;
    EXPECT_EQ(check.difference.value, c.disclosed - actual);
  }
}

// The decimal as a quad as near as one holds it, as the solver's rates are.
Quad exactly(const char* decimal) {
  // Does the same division as the checked code, so "7.05" here and a disclosed 7.05 become the
  // same quad. A double literal would differ slightly and could tip the strict comparisons behind
  // closerThanCharge.
  const Decimal value = *parseDecimal(decimal);
  return static_cast<Quad>(value.mantissa) / static_cast<Quad>(powerOfTen128(value.scale));
}

// The rules beside the eighth of a point, with figures made up by hand: the
// actual APR 7.2%, the APR of a finance charge understated by $75 7.05%
// (or overstated by $75, 7.35%); an understatement of $150 is not accurate.
TEST(DisclosedApr, OfAMortgageIsAlsoAccurateByItsFinanceCharge) {
  struct Case {
    const char* name;
    const char* disclosed;
    int64_t chargeDifference;  // disclosed less actual, cents
    const char* aprOfCharge;
    bool resultsFromCharge, closerThanCharge, accurate;
  };
  // All rows but the last miss the 0.125 tolerance, such as 7.05 against 7.2, off by 0.15, so
  // their result rests on the charge rules alone. The last is off by 0.10 and passes despite its
  // charge. For 7.051, the charge's 7.0504 rounds to 7.050 and does not match, yet 7.051 lies
  // between 7.0504 and 7.2 and so counts as closer.
  const std::vector<Case> cases = {
      {"the APR of the understated charge", "7.05", -7500, "7.05", true, false, true},
      {"to three places, as disclosed", "7.050", -7500, "7.0504", true, false, true},
      {"three places that are not it", "7.051", -7500, "7.0504", false, true, true},
      {"between it and the actual APR", "7.10", -7500, "7.05", false, true, true},
      {"below the APR of the understated charge", "7.00", -7500, "7.05", false, false, false},
      {"the APR of an overstated charge", "7.35", 7500, "7.35", true, false, true},
      {"between the actual APR and an overstated charge's", "7.33", 7500, "7.35", false, true, true},
      {"an understated APR beside an overstated charge", "7.05", 7500, "7.35", false, false, false},
      {"a charge understated by too much", "7.05", -15000, "7.05", true, false, false},
      {"within an eighth, whatever the charge", "7.10", -15000, "7.05", false, true, true},
  };
  for (const Case& c : cases) {
    // The charge result is filled in by hand, which keeps this test independent of
    // checkDisclosedFinanceCharge; its flag must follow the same limit of 10000 cents.
    const FinanceChargeCheck charge{.difference = Cents::of(c.chargeDifference),
                                    .accurate = c.chargeDifference >= -10000};
    const MortgageAprCheck check =
        checkMortgageApr(*parseDecimal(c.disclosed), exactly("7.2"), false, charge, exactly(c.aprOfCharge));
    EXPECT_EQ(check.resultsFromCharge, c.resultsFromCharge) << c.name;
    // The two reasons are checked apart from accurate(), since either can hold while the charge is
    // too far off for it to count.
    EXPECT_EQ(check.closerThanCharge, c.closerThanCharge) << c.name;
    EXPECT_EQ(check.accurate(), c.accurate) << c.name;
  }
}

}  // namespace
}  // namespace qx
