#pragma once

#include "console/console.h"
#include "date/date_service.h"
#include "exact/arithmetic_choice.h"
#include "printer/printer.h"
#include "printer/printout_journal.h"
#include "program/transfer.h"

namespace qx {

// The devices a program may touch.
struct Runtime {
  Console& console;
  Printer& printer;
  DateService& date;
  // Where printer runs are recorded; none in a run that keeps no journal.
  PrintoutJournal* journal = nullptr;
  // How the figures are computed, chosen once for the run.
  Arithmetic arithmetic = Arithmetic::single;
};

using Program = Transfer (*)(Runtime&);

}  // namespace qx
