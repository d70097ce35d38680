#pragma once

#include <cairo.h>

#include "chart/chart_layout.h"
#include "chart/chart_series.h"
#include "status/status.h"

namespace qx {

// The chart drawn by cairo, for the client report: the layout of
// chart/chart_layout.h, wide, with its top left corner at the current
// origin of `cr`, scaled to `width` x `height` points; the state of `cr`
// is restored.
void drawChart(cairo_t* cr, const ChartSeries& series, double width, double height);
void drawChartLayout(cairo_t* cr, const ChartLayout& layout, double width, double height);

}  // namespace qx
