#include "export/drawing_fonts.h"

#include "drawings/drawings.h"
#include "pdf/pdf_pages.h"

namespace qx {

Status fontsUsableFor(ScheduleFormat format) {
  switch (format) {
    case ScheduleFormat::pdf:
      return pdfDrawable();
    // The chart and the client report set their text in one font.
    case ScheduleFormat::svg:
    case ScheduleFormat::report:
      return drawnFontUsable();
    case ScheduleFormat::text:
    case ScheduleFormat::csv:
    case ScheduleFormat::json:
    case ScheduleFormat::count:
      break;
  }
  return Status::ok();
}

}  // namespace qx
