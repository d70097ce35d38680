// The entry point of quorvalex-draw.so: the drawing code of chart/,
// client_report/ and drawing/, linked into the library
// (drawings/CMakeLists.txt).
#include "chart/chart_svg.h"
#include "chart/cost_chart.h"
#include "drawing/text_setting.h"
#include "drawings/drawings.h"

namespace {

std::string costChartSvg(const qx::CostChartSeries& series) { return qx::layoutSvg(qx::costChartLayoutOf(series)); }

constexpr qx::Drawings kDrawings = {
    .chartSvg = qx::chartSvg,
    .costChartSvg = costChartSvg,
    .writeClientReport = qx::writeClientReport,
    .writeOfferSheet = qx::writeOfferSheet,
    .fontUsable = qx::drawingFontUsable,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qx::Drawings* quorvalex_drawings() { return &kDrawings; }
