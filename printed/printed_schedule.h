#pragma once

#include <string_view>

#include "dialog/opening_block.h"
#include "dialog/terms_dialog.h"
#include "printed/printed_report.h"
#include "program/runtime.h"
#include "schedule/level_payment.h"

namespace qx {

// Everything that sets QX002 and QX004 apart; the run itself is the same.
struct PrinterProgramProfile {
  OpeningBlock opening;
  const TermsDialogProfile& termsDialog;
  PrintedReportStyle reportStyle;
  LevelPaymentRule levelPayment;
  std::string_view printingNotice;
  int emptyRowsBeforeClosingRow;
};

extern const PrinterProgramProfile kQX002Profile;  // conventional
extern const PrinterProgramProfile kQX004Profile;  // balloon

// Opening, date, address, terms and copies questions, the printout, and the
// hand-over to the menu.
Transfer runPrinterSchedule(Runtime& runtime, const PrinterProgramProfile& profile);

}  // namespace qx
