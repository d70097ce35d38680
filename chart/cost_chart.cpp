#include "chart/cost_chart.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_axes.h"
#include "chart/chart_svg.h"

namespace qx {
namespace {

// Each line its own dashes too, for a reader in grey.
void setDashes(cairo_t* cr, size_t line) {
  static const double kDashes[kMostCostLines][2] = {{1, 0}, {8, 4}, {2, 3}, {10, 3}};
  if (line % kMostCostLines == 0) {
    cairo_set_dash(cr, nullptr, 0, 0);
  } else {
    cairo_set_dash(cr, kDashes[line % kMostCostLines], 2, 0);
  }
}

void setStroke(cairo_t* cr, size_t line) {
  setColour(cr, CostChartStyle::kStrokes[line % kMostCostLines]);
  setDashes(cr, line);
  cairo_set_line_width(cr, 2.5);
}

void drawLegend(cairo_t* cr, const CostChartSeries& series, double left, double y) {
  double x = left;
  for (size_t line = 0; line < series.lines.size(); ++line) {
    setStroke(cr, line);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 26, y);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    x += 32 + drawText(cr, series.lines[line].label, x + 32, y, Anchor::start) + 18;
  }
}

double yearsOf(const CostChartSeries& series) {
  size_t months = 0;
  for (const CostLine& line : series.lines) months = std::max(months, line.paidToDate.size());
  return std::ceil((series.firstMonth - 1 + static_cast<double>(months)) / 12.0);
}

}  // namespace

void drawCostChart(cairo_t* cr, const CostChartSeries& series, double width, double height) {
  cairo_save(cr);
  cairo_scale(cr, width / CostChartStyle::kWidth, height / CostChartStyle::kHeight);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, CostChartStyle::kWidth, CostChartStyle::kHeight);
  cairo_fill(cr);

  const double left = 90;
  Panel panel{left, 60, CostChartStyle::kWidth - left - 20, CostChartStyle::kHeight - 120, 0, 1, 1,
              static_cast<double>(series.firstYear), series.firstYear + std::max(1.0, yearsOf(series))};
  double high = 0;
  for (const CostLine& line : series.lines) {
    high = std::max(high, line.atClosing);
    for (double paid : line.paidToDate) high = std::max(high, paid);
  }
  fitDollars(panel, 0, high);
  drawLegend(cr, series, left, 16);
  drawDollarAxis(cr, panel, "Paid to date: points and fees at closing, then each payment with its mortgage insurance");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  const double start = series.firstYear + (series.firstMonth - 1) / 12.0;
  for (size_t line = 0; line < series.lines.size(); ++line) {
    const CostLine& cost = series.lines[line];
    setStroke(cr, line);
    cairo_move_to(cr, panel.x(start), panel.y(cost.atClosing));
    for (size_t k = 0; k < cost.paidToDate.size(); ++k) {
      cairo_line_to(cr, panel.x(start + (static_cast<double>(k) + 1) / 12.0), panel.y(cost.paidToDate[k]));
    }
    cairo_stroke(cr);
  }
  cairo_set_dash(cr, nullptr, 0, 0);
  drawYearAxis(cr, panel, series.firstYear);
  cairo_restore(cr);
}

Result<std::string> costChartSvg(const CostChartSeries& series) {
  return drawingSvg(CostChartStyle::kWidth, CostChartStyle::kHeight, [&](cairo_t* cr) {
    drawCostChart(cr, series, CostChartStyle::kWidth, CostChartStyle::kHeight);
  });
}

}  // namespace qx
