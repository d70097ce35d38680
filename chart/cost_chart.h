#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "status/result.h"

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

struct CostChartStyle {
  static constexpr double kWidth = 720;  // points (SVG pixels)
  static constexpr double kHeight = 400;
  // The strokes of the lines, in the order of the offers.
  static constexpr double kStrokes[kMostCostLines][3] = {
      {0.12, 0.31, 0.47}, {0.77, 0.35, 0.07}, {0.30, 0.55, 0.20}, {0.50, 0.30, 0.60}};
};

// Draws the chart with its top left corner at the current origin of `cr`,
// scaled to `width` x `height` points; the state of `cr` is restored.
void drawCostChart(cairo_t* cr, const CostChartSeries& series, double width, double height);

// The chart as an SVG document, its texts as glyph outlines.
Result<std::string> costChartSvg(const CostChartSeries& series);

}  // namespace qx
