#pragma once

#include <cairo.h>

#include <functional>
#include <string>

#include "chart/chart_series.h"
#include "status/result.h"

namespace qx {

// The chart as an SVG document, drawn by cairo's SVG surface. Every text in
// it is drawn as glyph outlines, so nothing from the series becomes markup.
// A failure when cairo could not make it.
Result<std::string> chartSvg(const ChartSeries& series);

// Any drawing of the folder as an SVG document `width` x `height` points,
// drawn by `draw` on cairo's SVG surface.
Result<std::string> drawingSvg(double width, double height, const std::function<void(cairo_t*)>& draw);

}  // namespace qx
