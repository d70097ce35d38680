#pragma once

#include <string_view>

#include "dialog/opening_block.h"
#include "dialog/terms_dialog.h"
#include "printout/schedule_printout.h"
#include "program/runtime.h"

namespace qx {

// Everything that sets QX002 and QX004 apart; the run itself is the same.
struct PrinterProgramProfile {
  OpeningBlock opening;
  const TermsDialogProfile& termsDialog;
  const PrintoutProfile& printout;
  std::string_view printingNotice;
  int emptyRowsBeforeClosingRow;
};

extern const PrinterProgramProfile kQX002Profile;  // conventional
extern const PrinterProgramProfile kQX004Profile;  // balloon

// Opening, date, address, terms and copies questions, the printout, and the
// hand-over to the menu.
Transfer runPrinterSchedule(Runtime& runtime, const PrinterProgramProfile& profile);

}  // namespace qx
