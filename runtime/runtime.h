#pragma once

#include "runtime/console.h"
#include "runtime/date_service.h"
#include "runtime/printer.h"
#include "runtime/transfer.h"

namespace qx {

// The devices a program may touch.
struct Runtime {
  Console& console;
  Printer& printer;
  DateService& date;
};

using Program = Transfer (*)(Runtime&);

}  // namespace qx
