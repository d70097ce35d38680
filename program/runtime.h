#pragma once

#include "console/console.h"
#include "date/date_service.h"
#include "printer/printer.h"
#include "program/transfer.h"

namespace qx {

// The devices a program may touch.
struct Runtime {
  Console& console;
  Printer& printer;
  DateService& date;
};

using Program = Transfer (*)(Runtime&);

}  // namespace qx
