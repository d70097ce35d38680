#pragma once

#include <string>

#include "chart/chart_layout.h"
#include "chart/chart_series.h"

namespace qx {

// The chart as an SVG document of the layout of chart/chart_layout.h, at
// `frame`: presentation attributes alone (no style attribute or sheet, so a
// page's style policy leaves it as drawn), its title, and its labels as
// text, escaped. Opened from a page, downloaded or read from disk it is the
// same drawing.
std::string chartSvg(const ChartSeries& series, ChartFrame frame = kWideChart);
// Any layout of the folder (the chart, the offers' costs) as such an SVG document.
std::string layoutSvg(const ChartLayout& layout);

}  // namespace qx
