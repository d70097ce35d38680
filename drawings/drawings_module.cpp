// The entry point of quorvalex-draw.so: the drawing code of chart/ and
// client_report/, linked into the library (drawings/CMakeLists.txt).
#include "chart/chart_svg.h"
#include "drawings/drawings.h"

namespace {

constexpr qx::Drawings kDrawings = {
    .chartSvg = qx::chartSvg,
    .writeClientReport = qx::writeClientReport,
    .clientReportPages = qx::clientReportPages,
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const qx::Drawings* quorvalex_drawings() { return &kDrawings; }
