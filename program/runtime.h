#pragma once

#include "console/console.h"
#include "date/date_service.h"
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
};

using Program = Transfer (*)(Runtime&);

}  // namespace qx
