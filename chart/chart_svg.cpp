#include "chart/chart_svg.h"

#include <cairo-svg.h>

#include "chart/chart_drawing.h"

namespace qx {
namespace {

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::string chartSvg(const ChartSeries& series) {
  std::string svg;
  cairo_surface_t* surface =
      cairo_svg_surface_create_for_stream(appendTo, &svg, ChartStyle::kWidth, ChartStyle::kHeight);
  cairo_t* cr = cairo_create(surface);
  drawChart(cr, series, ChartStyle::kWidth, ChartStyle::kHeight);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return written ? svg : std::string();
}

}  // namespace qx
