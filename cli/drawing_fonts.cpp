/*
 * Picks the font check for an output format: pdf, svg and report each ask the check of what draws
 * them, and the other values pass without one.
 */
#include "cli/drawing_fonts.h"

#include "chart/chart_drawing.h"
#include "client_report/client_report.h"
#include "pdf/pdf_pages.h"

namespace qx {

Status fontsUsableFor(ScheduleFormat format) {
  switch (format) {
    case ScheduleFormat::pdf:
      return pdfDrawable();
    case ScheduleFormat::svg:
      return chartFontUsable();
    case ScheduleFormat::report:
      return clientReportFontsUsable();
    case ScheduleFormat::text:
    case ScheduleFormat::csv:
    case ScheduleFormat::json:
    case ScheduleFormat::count:
      break;
  }
  return Status::ok();
}

}  // namespace qx
