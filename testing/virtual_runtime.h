#pragma once

#include "testing/memory_date.h"
#include "testing/memory_printer.h"
#include "program/runtime.h"
#include "testing/virtual_console.h"

namespace qx {

// A whole set of devices in memory: a program runs on it in-process.
struct VirtualRuntime {
  VirtualConsole console;
  MemoryPrinter printer;
  MemoryDate date;
  Runtime runtime{console, printer, date};
};

}  // namespace qx
