// The chart's SVG read back: the balance lines told apart by their dashes,
// and a chart with nothing to show still a drawing.
#include <gtest/gtest.h>

#include <string>

#include "chart/chart_drawing.h"
#include "chart/chart_svg.h"

namespace qx {
namespace {

size_t countOf(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

ChartSeries twoYears() {
  ChartSeries series;
  series.firstMonth = 7;
  series.firstYear = 2020;
  series.amount = 1000;
  for (int month = 1; month <= 18; ++month) series.balance.push_back(1000 - month * 55.5);
  series.years = {{2020, 300, 40}, {2021, 700, 25}};
  return series;
}

// cairo writes the colours as percentages of the chart's own.
constexpr const char* kBaselineStroke = "stroke:rgb(77%,35%,7%)";
constexpr const char* kBalanceStroke = "stroke:rgb(12%,31%,47%)";

TEST(ChartSvg, ABaselineIsADashedLineOfItsOwnColour) {
  ChartSeries series = twoYears();
  const std::string alone = chartSvg(series).value();
  EXPECT_EQ(countOf(alone, kBaselineStroke), 0u);
  EXPECT_EQ(countOf(alone, "stroke-dasharray"), 0u);
  EXPECT_EQ(countOf(alone, kBalanceStroke), 2u);  // the line and its key

  series.baselineBalance = series.balance;
  for (double& balance : series.baselineBalance) balance += 100;
  const std::string both = chartSvg(series).value();
  // The line and its key, each dashed.
  EXPECT_EQ(countOf(both, kBaselineStroke), 2u);
  EXPECT_EQ(countOf(both, "stroke-dasharray"), 2u);
  EXPECT_EQ(countOf(both, kBalanceStroke), 2u);
}

TEST(ChartSvg, EachYearIsOneBarPair) {
  const std::string svg = chartSvg(twoYears()).value();
  EXPECT_EQ(countOf(svg, "fill:rgb(18%,46%,71%)"), 2u);
  EXPECT_EQ(countOf(svg, "fill:rgb(95%,69%,51%)"), 2u);
  EXPECT_NE(svg.find("<g id=\"chart\""), std::string::npos);
}

// The years the axis spans, by hand: payments from July 2020, the bars of
// 2020 and 2021, and lines of 18 months (to December 2021) or 30 (to
// December 2022).
TEST(ChartSpan, ReachesTheEndOfTheLongerBalanceLine) {
  ChartSeries series = twoYears();
  EXPECT_DOUBLE_EQ(chartSpanOf(series).yearFrom, 2020);
  EXPECT_DOUBLE_EQ(chartSpanOf(series).yearTo, 2022);
  series.baselineBalance.assign(30, 500);
  EXPECT_DOUBLE_EQ(chartSpanOf(series).yearTo, 2023);
  series.baselineBalance.assign(31, 500);  // one payment into 2023
  EXPECT_DOUBLE_EQ(chartSpanOf(series).yearTo, 2024);
}

// Biweekly balances, 26 a year: 39 of them from July 2020 are a year and
// a half, to the end of 2021 (18 months); one more reaches into 2022.
TEST(ChartSpan, BiweeklyPaymentsAreTwentySixAYear) {
  ChartSeries series = twoYears();
  series.paymentsPerYear = 26;
  series.balance.assign(39, 500);
  EXPECT_DOUBLE_EQ(chartSpanOf(series).yearTo, 2022);
  series.balance.assign(40, 500);
  EXPECT_DOUBLE_EQ(chartSpanOf(series).yearTo, 2023);
}

constexpr const char* kPaymentStroke = "stroke:rgb(20%,52%,25%)";

TEST(ChartSvg, APaymentThatChangesIsAStepLineWithItsOwnAxis) {
  ChartSeries series = twoYears();
  EXPECT_EQ(countOf(chartSvg(series).value(), kPaymentStroke), 0u);
  series.payment.assign(18, 60);
  for (size_t k = 12; k < 18; ++k) series.payment[k] = 75;
  const std::string svg = chartSvg(series).value();
  EXPECT_EQ(countOf(svg, kPaymentStroke), 2u);  // the line and its key
  // The steps are not dashed: only a baseline is.
  EXPECT_EQ(countOf(svg, "stroke-dasharray"), 0u);
}

TEST(ChartSvg, NothingToShowIsStillADrawing) {
  const std::string svg = chartSvg(ChartSeries{}).value();
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace qx
