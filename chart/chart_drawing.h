#pragma once

#include <cairo.h>

#include "chart/chart_series.h"

namespace qx {

// The one drawing of a schedule, for the SVG of the web page and the page
// of the client report: the balance month by month above, each calendar
// year's principal and interest as stacked bars below, axes in dollars and
// years, and a legend. A baseline balance is a dashed line of its own
// colour, so it is told apart in grey too. A payment that changes is a
// step line over the balance, on a dollar axis of its own at the right.
struct ChartStyle {
  static constexpr double kWidth = 720;  // points (SVG pixels)
  static constexpr double kHeight = 440;
  // The fills of the bars, for readers of the drawing.
  static constexpr double kPrincipal[3] = {0.18, 0.46, 0.71};
  static constexpr double kInterest[3] = {0.95, 0.69, 0.51};
  static constexpr double kBalance[3] = {0.12, 0.31, 0.47};
  static constexpr double kBaseline[3] = {0.77, 0.35, 0.07};
  static constexpr double kPayment[3] = {0.20, 0.52, 0.25};
};

// The time the chart spans, in years, shared by both panels: from the first
// bar's year to the end of the later of its years and its balance lines, so
// a loan as agreed that runs longer than its scenario is drawn whole.
struct ChartSpan {
  double yearFrom = 0;
  double yearTo = 1;
};
ChartSpan chartSpanOf(const ChartSeries& series);

// Draws the chart with its top left corner at the current origin of `cr`,
// scaled to `width` x `height` points; the state of `cr` is restored.
void drawChart(cairo_t* cr, const ChartSeries& series, double width, double height);

}  // namespace qx
