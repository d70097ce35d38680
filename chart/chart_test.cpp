// The chart's layout and its SVG read back: the balance lines told apart by
// their dashes, a bar pair a year, text as text, presentation attributes
// alone, colours that read against the ground and each other, and a chart
// with nothing to show still a drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

#include "chart/chart_layout.h"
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

// The palette written out, as an SVG reader finds it.
constexpr const char* kBaselineStroke = "stroke=\"#b34700\"";
constexpr const char* kBalanceStroke = "stroke=\"#2e75b5\"";
constexpr const char* kPrincipalFill = "fill=\"#12355b\"";
constexpr const char* kInterestFill = "fill=\"#d46a13\"";

TEST(ChartSvg, ABaselineIsADashedLineOfItsOwnColour) {
  ChartSeries series = twoYears();
  const std::string alone = chartSvg(series);
  EXPECT_EQ(countOf(alone, kBaselineStroke), 0u);
  EXPECT_EQ(countOf(alone, "stroke-dasharray"), 0u);
  EXPECT_EQ(countOf(alone, kBalanceStroke), 2u);  // the line and its key

  series.baselineBalance = series.balance;
  for (double& balance : series.baselineBalance) balance += 100;
  const std::string both = chartSvg(series);
  // The line and its key, each dashed.
  EXPECT_EQ(countOf(both, kBaselineStroke), 2u);
  EXPECT_EQ(countOf(both, "stroke-dasharray"), 2u);
  EXPECT_EQ(countOf(both, kBalanceStroke), 2u);
}

TEST(ChartSvg, EachYearIsOneBarPair) {
  // The legend's keys are outlines, so only the bars have these fills.
  const std::string svg = chartSvg(twoYears());
  EXPECT_EQ(countOf(svg, kPrincipalFill), 2u);
  EXPECT_EQ(countOf(svg, kInterestFill), 2u);
  EXPECT_NE(svg.find("<g id=\"chart\""), std::string::npos);
}

// A page's policy of style-src 'self' drops style attributes: a chart that
// needed them would show as a black box. Its labels are text a reader and a
// screen reader find, with a title.
TEST(ChartSvg, PresentationAttributesTitleAndTextLabels) {
  const std::string svg = chartSvg(twoYears());
  EXPECT_EQ(svg.find("style"), std::string::npos);
  EXPECT_NE(svg.find("<title id=\"chart-title\">The balance month by month"), std::string::npos);
  for (const char* label : {">Balance</text>", ">Principal</text>", ">Interest</text>", ">$1,000</text>", ">$0</text>",
                            ">2020</text>", ">2021</text>", ">Year</text>"}) {
    EXPECT_NE(svg.find(label), std::string::npos) << label;
  }
}

// The layout is the one both renderers draw; at a phone's width the labels
// keep their size and the years thin out to fit.
TEST(ChartLayout, LabelsKeepTheirSizeAtEveryWidth) {
  ChartSeries series = twoYears();
  series.years.clear();
  for (int year = 2020; year < 2050; ++year) series.years.push_back({year, 100, 50});
  for (ChartFrame frame : {kWideChart, kNarrowChart}) {
    const ChartLayout layout = chartLayoutOf(series, frame);
    int years = 0;
    for (const ChartMark& mark : layout.marks) {
      const ChartLabel* label = std::get_if<ChartLabel>(&mark);
      if (label == nullptr) continue;
      EXPECT_GE(label->size, 11) << label->text;
      EXPECT_GE(label->x, 0) << label->text;
      EXPECT_LE(label->x, frame.width) << label->text;
      years += label->text.size() == 4 && label->text[0] == '2';
    }
    // 30 years: all on the wide chart's 600-odd points would crowd, so
    // every few; fewer on the narrow one.
    EXPECT_GE(years, 3) << frame.width;
    EXPECT_LE(years, frame.width == kWideChart.width ? 15 : 7) << frame.width;
  }
}

// WCAG's relative luminance and contrast ratio, written out from its
// definition: the graphics 3:1 against the white ground, the two bars 3:1
// where they meet, the labels 4.5:1.
double luminance(ChartColour colour) {
  auto channel = [](unsigned char value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(colour.red) + 0.7152 * channel(colour.green) + 0.0722 * channel(colour.blue);
}
double contrast(ChartColour a, ChartColour b) {
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TEST(ChartPalette, ColoursReadAgainstTheGroundAndEachOther) {
  for (ChartColour graphic : {ChartPalette::kPrincipal, ChartPalette::kInterest, ChartPalette::kBalance,
                              ChartPalette::kBaseline, ChartPalette::kPayment, ChartPalette::kAxis}) {
    EXPECT_GE(contrast(graphic, ChartPalette::kGround), 3.0);
  }
  for (ChartColour part : ChartPalette::kParts) EXPECT_GE(contrast(part, ChartPalette::kGround), 3.0);
  EXPECT_GE(contrast(ChartPalette::kPrincipal, ChartPalette::kInterest), 3.0);
  EXPECT_GE(contrast(ChartPalette::kLabel, ChartPalette::kGround), 4.5);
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

constexpr const char* kPaymentStroke = "stroke=\"#33853f\"";

TEST(ChartSvg, APaymentThatChangesIsAStepLineWithItsOwnAxis) {
  ChartSeries series = twoYears();
  EXPECT_EQ(countOf(chartSvg(series), kPaymentStroke), 0u);
  series.payment.assign(18, 60);
  for (size_t k = 12; k < 18; ++k) series.payment[k] = 75;
  const std::string svg = chartSvg(series);
  EXPECT_EQ(countOf(svg, kPaymentStroke), 2u);  // the line and its key
  // The steps are not dashed: only a baseline is.
  EXPECT_EQ(countOf(svg, "stroke-dasharray"), 0u);
}

TEST(ChartSvg, NothingToShowIsStillADrawing) {
  const std::string svg = chartSvg(ChartSeries{});
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
}

}  // namespace
}  // namespace qx
