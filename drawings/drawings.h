#pragma once

#include <string>

#include "chart/chart_layout.h"
#include "chart/chart_series.h"
#include "chart/cost_chart.h"
#include "client_report/client_report.h"
#include "status/result.h"
#include "status/status.h"

namespace qx {

// The charts and the PDFs for the borrower, laid out and set by Pango and
// drawn by cairo in a library of their own, quorvalex-draw.so beside the
// programs, which a run loads at its first drawing: the runs that write
// text, CSV or JSON, the payment and the APR start without cairo, Pango and
// the thirty libraries they bring. The library's one entry point gives these.
struct Drawings {
  // chart/chart_svg.h
  std::string (*chartSvg)(const ChartSeries& series, ChartFrame frame);
  // chart/cost_chart.h, as SVG
  std::string (*costChartSvg)(const CostChartSeries& series);
  // client_report/client_report.h
  Status (*writeClientReport)(const ClientReport& report, const ReportBytes& bytes);
  Status (*writeOfferSheet)(const OfferSheet& sheet, const ReportBytes& bytes);
  // drawing/text_setting.h: whether the drawings' font is usable here.
  Status (*fontUsable)();
};

using DrawingsEntry = const Drawings* (*)();
inline constexpr char kDrawingsEntry[] = "quorvalex_drawings";
inline constexpr char kDrawingsLibraryFile[] = "quorvalex-draw.so";

// The drawings, loaded at the first call: linked into the executable itself
// (the tests do that), else the library beside the running program; or why
// they cannot be had. Safe from any thread.
Result<const Drawings*, Status> drawings();

// The same calls through the library; a failure to load it is the call's
// failure, in its words ("cannot draw: ...").
Result<std::string> drawnChartSvg(const ChartSeries& series, ChartFrame frame);
Result<std::string> drawnCostChartSvg(const CostChartSeries& series);
Status drawnClientReport(const ClientReport& report, const ReportBytes& bytes);
Status drawnOfferSheet(const OfferSheet& sheet, const ReportBytes& bytes);
Status drawnFontUsable();

}  // namespace qx
