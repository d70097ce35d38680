#pragma once

#include <string>

#include "chart/chart_series.h"
#include "status/result.h"

namespace qx {

// The chart as an SVG document, drawn by cairo's SVG surface. Every text in
// it is drawn as glyph outlines, so nothing from the series becomes markup.
// A failure when cairo could not make it.
Result<std::string> chartSvg(const ChartSeries& series);

}  // namespace qx
