/*
 * Turns the offers' plain figures into a list of marks to draw: ground, legend, dollar axis, a
 * line an offer, year axis. The legend is laid before the panel because its depth sets the panel's
 * top, and the panel's years and dollars are fitted before any point is placed on it.
 */
#include "chart/cost_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_panel.h"

namespace qx {
namespace {

// Calendar years from the first January through the longest line's last payment: a first month of
// 4 and 360 payments give (3 + 360) / 12 = 30.25, so 31. No payments and a first month of 1 give
// 0, which the caller raises to 1.
double yearsOf(const CostChartSeries& series) {
  size_t months = 0;
  for (const CostLine& line : series.lines) months = std::max(months, line.paidToDate.size());
  return std::ceil((series.firstMonth - 1 + static_cast<double>(months)) / 12.0);
}

}  // namespace

ChartLayout costChartLayoutOf(const CostChartSeries& series, ChartFrame frame) {
  ChartLayout layout{frame, "What each offer has cost to date, from the closing through each payment", {}};
  Marks marks(layout.marks);
  layout.marks.push_back(ChartBox{0, 0, frame.width, frame.height, ChartPalette::kGround});
  std::vector<LegendKey> keys;
  for (size_t line = 0; line < series.lines.size(); ++line) {
    keys.push_back({series.lines[line].label, kCostLineColours[line % kMostCostLines], true,
                    kCostLineDashes[line % kMostCostLines]});
  }
  const double left = 12 + measureText("$1,000,000", {.size = kChartLabelSize}).width;
  const double top = legend(marks, keys, left, frame.width - kChartRightMargin) + kChartPanelTitleRoom;
  Panel panel{left, top, frame.width - left - kChartRightMargin, frame.height - top - kChartYearAxisRoom};
  panel.yearFrom = series.firstYear;
  panel.yearTo = series.firstYear + std::max(1.0, yearsOf(series));
  double high = 0;
  for (const CostLine& line : series.lines) {
    high = std::max(high, line.atClosing);
    for (double paid : line.paidToDate) high = std::max(high, paid);
  }
  fitDollars(panel, 0, high);
  dollarAxis(marks, panel, "Paid to date: points and fees at closing, then each payment with its mortgage insurance");
  const double start = series.firstYear + (series.firstMonth - 1) / 12.0;
  for (size_t line = 0; line < series.lines.size(); ++line) {
    const CostLine& cost = series.lines[line];
    std::vector<ChartPoint> points = {{panel.x(start), panel.y(cost.atClosing)}};
    for (size_t k = 0; k < cost.paidToDate.size(); ++k) {
      // The first payment stands a month after the closing: with a first month of 4, they are 4/12
      // and 3/12 into the year.
      points.push_back({panel.x(start + (static_cast<double>(k) + 1) / 12.0), panel.y(cost.paidToDate[k])});
    }
    marks.line(std::move(points), kCostLineColours[line % kMostCostLines], 2.5, kCostLineDashes[line % kMostCostLines]);
  }
  yearAxis(marks, panel, series.firstYear);
  return layout;
}

}  // namespace qx
