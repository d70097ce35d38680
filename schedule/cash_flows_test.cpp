#include "schedule/cash_flows.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qx {
namespace {

ExactAmortizationTable tableOf(int64_t cents, const char* rate, float years) {
  const Decimal annual = *parseDecimal(rate);
  return buildAmortizationTable(Cents::of(cents), annual, years,
                                computeExactLevelPayment(Cents::of(cents), annual, years).value());
}

struct Month {
  PaymentMonth month;
  MonthFlows flows;
};

std::vector<Month> monthsOf(const CashFlows& flows) {
  std::vector<Month> months;
  flows.forEachMonth([&](PaymentMonth month, const MonthFlows& figures) { months.push_back({month, figures}); });
  return months;
}

// The published first payment of 100,000 at 6% for 30 years: 599.55, of
// which 500.00 interest and 99.55 principal, leaving 99,900.45. Every other
// month is the table's own row, the last with no loan left open.
TEST(CashFlows, OneLoanIsItsOwnScheduleMonthByMonth) {
  const ExactAmortizationTable table = tableOf(10000000, ".06", 30);
  CashFlows flows;
  flows.addLoan(table, {11, 2025});
  const std::vector<Month> months = monthsOf(flows);
  ASSERT_EQ(months.size(), 360u);
  EXPECT_EQ(months[0].month, (PaymentMonth{11, 2025}));
  EXPECT_EQ(months[0].flows, (MonthFlows{.scheduledPayment = 59955,
                                         .interest = 50000,
                                         .scheduledPrincipal = 9955,
                                         .prepaidPrincipal = 0,
                                         .balance = 9990045,
                                         .loansOpen = 1}));
  EXPECT_EQ(months[2].month, (PaymentMonth{1, 2026}));
  for (size_t i = 0; i < months.size(); ++i) {
    const size_t k = i + 1;
    const MonthFlows& row = months[i].flows;
    EXPECT_EQ(row.interest, table.interest[k].value) << k;
    EXPECT_EQ(row.scheduledPrincipal, table.principal[k].value) << k;
    EXPECT_EQ(row.scheduledPayment, table.principal[k].value + table.interest[k].value) << k;
    EXPECT_EQ(row.balance, table.balance[k].value) << k;
    EXPECT_EQ(row.loansOpen, k < 360 ? 1 : 0) << k;
  }
  EXPECT_EQ(months.back().month, (PaymentMonth{10, 2055}));
}

// Two loans over months they partly share: where both pay, the sums of
// both; where one does, its own; in the order of the calendar whatever
// the order they came in.
TEST(CashFlows, TwoLoansAreTheSumOfTheirMonths) {
  const ExactAmortizationTable later = tableOf(500000, ".05", 1);
  const ExactAmortizationTable earlier = tableOf(1200000, "0", 1);
  CashFlows flows;
  flows.addLoan(later, {7, 2026});
  flows.addLoan(earlier, {1, 2026});
  const std::vector<Month> months = monthsOf(flows);
  ASSERT_EQ(months.size(), 18u);
  for (int i = 0; i < 18; ++i) {
    const Month& month = months[static_cast<size_t>(i)];
    EXPECT_EQ(month.month, monthOfPayment(i + 1, {1, 2026}));
    const size_t fromEarlier = static_cast<size_t>(i + 1), fromLater = static_cast<size_t>(i - 5);
    const int64_t interest = (i < 12 ? earlier.interest[fromEarlier].value : 0) +
                             (i >= 6 ? later.interest[fromLater].value : 0);
    const int64_t balance = (i < 12 ? earlier.balance[fromEarlier].value : 0) +
                            (i >= 6 ? later.balance[fromLater].value : 0);
    EXPECT_EQ(month.flows.interest, interest) << i;
    EXPECT_EQ(month.flows.balance, balance) << i;
    EXPECT_EQ(month.flows.loansOpen, (i < 11 ? 1 : 0) + (i >= 6 && i < 17 ? 1 : 0)) << i;
  }
  // No interest at all: 12,000 in twelve payments of 1,000.00.
  EXPECT_EQ(months[0].flows.scheduledPayment, 100000);
}

// Shards of a portfolio, summed apart and then added month by month, give
// the whole portfolio's sums: cents add up exactly in any order.
TEST(CashFlows, ShardsAddUpToTheWhole) {
  std::mt19937 random(5);
  CashFlows whole;
  std::vector<CashFlows> shards(3);
  for (int loan = 0; loan < 300; ++loan) {
    const int64_t cents = 100000 + static_cast<int64_t>(random() % 50000000);
    const Decimal rate{static_cast<int64_t>(random() % 120), 3};
    const float years = static_cast<float>(1 + random() % 30);
    const ExactAmortizationTable table = buildAmortizationTable(
        Cents::of(cents), rate, years, computeExactLevelPayment(Cents::of(cents), rate, years).value());
    const PaymentMonth first{static_cast<int>(1 + random() % 12), static_cast<int>(1990 + random() % 40)};
    whole.addLoan(table, first);
    shards[static_cast<size_t>(loan % 3)].addLoan(table, first);
  }
  CashFlows merged;
  for (const CashFlows& shard : shards) {
    shard.forEachMonth([&](PaymentMonth month, const MonthFlows& flows) { merged.addMonth(month, flows); });
  }
  EXPECT_EQ(merged, whole);
  EXPECT_GT(whole.months(), 400u);
}

}  // namespace
}  // namespace qx
