#pragma once

#include "export/schedule_formats.h"
#include "status/status.h"

namespace qx {

// Whether the fonts `format` is drawn with are usable here: the page font
// of a PDF printout, the chart's, the client report's; ok for a format of
// text alone. Asked before any output is opened or written, since without
// them the output would come out whole but without its text. The reason on
// one line when not. Any thread.
Status fontsUsableFor(ScheduleFormat format);

}  // namespace qx
