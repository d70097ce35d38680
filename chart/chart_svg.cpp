#include "chart/chart_svg.h"

#include <cairo-svg.h>

#include <string_view>

#include "chart/chart_drawing.h"

namespace qx {
namespace {

cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// cairo names the drawing's group after a count of every surface the
// process has made, so a server's hundredth chart would differ from the
// command's first: the group gets a name of its own.
void nameTheGroup(std::string& svg) {
  const std::string_view mark = "<g id=\"surface";
  const size_t at = svg.find(mark);
  if (at == std::string::npos) return;
  const size_t digits = at + mark.size();
  const size_t end = svg.find('"', digits);
  if (end == std::string::npos) return;
  svg.replace(at, end - at, "<g id=\"chart");
}

}  // namespace

Result<std::string> chartSvg(const ChartSeries& series) {
  return drawingSvg(ChartStyle::kWidth, ChartStyle::kHeight,
                    [&](cairo_t* cr) { drawChart(cr, series, ChartStyle::kWidth, ChartStyle::kHeight); });
}

Result<std::string> drawingSvg(double width, double height, const std::function<void(cairo_t*)>& draw) {
  std::string svg;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(appendTo, &svg, width, height);
  cairo_t* cr = cairo_create(surface);
  draw(cr);
  const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool written = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  if (!written) return Status::failure("cannot draw the chart");
  nameTheGroup(svg);
  return svg;
}

}  // namespace qx
