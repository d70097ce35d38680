#pragma once

#include <string>
#include <vector>

#include "chart/chart_layout.h"

namespace qx {

// The chart of offers side by side: what each loan has cost the borrower
// to date, from what is paid at closing through each payment, a line an
// offer over the years. Plain figures: the chart does no arithmetic of the
// loans' own.
struct CostLine {
  std::string label;
  double atClosing = 0;             // paid before the first payment
  std::vector<double> paidToDate;   // after each payment, the first payment's first
};

struct CostChartSeries {
  int firstMonth = 1;  // of every line's first payment, 1 to 12
  int firstYear = 0;
  std::vector<CostLine> lines;  // at most kMostCostLines; each told apart by colour and dashes
};

inline constexpr size_t kMostCostLines = 4;
inline constexpr ChartFrame kCostChartFrame = {720, 400};

// The strokes of the lines in the order of the offers, each 3:1 or more
// against the ground, and each its own dashes for a reader in grey.
inline constexpr ChartColour kCostLineColours[kMostCostLines] = {
    ChartPalette::kBalance, ChartPalette::kBaseline, ChartPalette::kPayment, ChartPalette::kParts[3]};
inline constexpr ChartDashes kCostLineDashes[kMostCostLines] = {{}, {8, 4}, {2, 3}, {10, 3}};

// The chart's layout, drawn by cairo (chart/chart_drawing.h) for the PDF
// and written as SVG (chart/chart_svg.h): the one drawing of both.
ChartLayout costChartLayoutOf(const CostChartSeries& series, ChartFrame frame = kCostChartFrame);

}  // namespace qx
