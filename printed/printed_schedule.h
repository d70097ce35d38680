#pragma once

#include <string_view>

#include "printed/printed_report.h"
#include "program/runtime.h"
#include "dialog/terms_dialog.h"

namespace qx {

// What sets QX002 and QX004 apart; the run itself is the same.
struct PrinterScheduleProfile {
  std::string_view titleRow;  // the dash row above it is as long
  std::string_view descriptionRow;
  const TermsDialogProfile& termsDialog;
  // The conventional program computes the level payment for every copy;
  // the balloon dialog has settled it already.
  bool computesLevelPayment;
  float paymentRoundUpAddend;  // for the computed payment only
  std::string_view printingNotice;
  PrintedReportStyle reportStyle;
  int emptyRowsBeforeClosingRow;
};

extern const PrinterScheduleProfile kConventionalPrinterSchedule;  // QX002
extern const PrinterScheduleProfile kBalloonPrinterSchedule;       // QX004

// Opening, date, address, terms and copies questions, the printout, and the
// hand-over to the menu.
Transfer runPrinterSchedule(Runtime& runtime, const PrinterScheduleProfile& profile);

}  // namespace qx
