/*
 * Paints a chart layout with cairo. A series is first laid out in the wide chart's frame, then
 * that frame is scaled to the requested size and its marks are painted in their stored order, so
 * later marks cover earlier ones.
 */
#include "chart/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <variant>

#include "drawing/text_setting.h"

namespace qx {
namespace {

void setColour(cairo_t* cr, ChartColour colour) {
  cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

struct CairoMarks {
  cairo_t* cr;

  void operator()(const ChartPolyline& line) const {
    if (line.points.empty()) return;
    const double dashes[] = {line.dashes.on, line.dashes.off};
    // A dash count of 0 tells cairo to draw a solid line.
    cairo_set_dash(cr, dashes, line.dashes.solid() ? 0 : 2, 0);
    cairo_set_line_width(cr, line.width);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColour(cr, line.colour);
    cairo_move_to(cr, line.points.front().x, line.points.front().y);
    for (size_t k = 1; k < line.points.size(); ++k) cairo_line_to(cr, line.points[k].x, line.points[k].y);
    cairo_stroke(cr);
    // Dashes persist in the context, so without this reset the next outlined box would be dashed
    // too.
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  void operator()(const ChartBox& box) const {
    setColour(cr, box.colour);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    // An outline above zero draws only the border, centred on the box's edge; otherwise the box is
    // filled.
    if (box.outline > 0) {
      cairo_set_line_width(cr, box.outline);
      cairo_stroke(cr);
    } else {
      cairo_fill(cr);
    }
  }
  void operator()(const ChartLabel& label) const {
    setColour(cr, label.colour);
    setText(cr, label.text, {.x = label.x, .y = label.y, .horizontal = label.horizontal, .vertical = Anchor::middle},
            {.size = label.size, .bold = label.bold});
  }
};

}  // namespace

void drawChartLayout(cairo_t* cr, const ChartLayout& layout, double width, double height) {
  cairo_save(cr);
  // Width and height scale separately, so a target with other proportions than the frame stretches
  // text and lines as well. The save and restore keep this scale from the caller's later drawing.
  cairo_scale(cr, width / layout.frame.width, height / layout.frame.height);
  for (const ChartMark& mark : layout.marks) std::visit(CairoMarks{cr}, mark);
  cairo_restore(cr);
}

void drawChart(cairo_t* cr, const ChartSeries& series, double width, double height) {
  drawChartLayout(cr, chartLayoutOf(series, kWideChart), width, height);
}

}  // namespace qx
