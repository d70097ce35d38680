#pragma once

#include <string>
#include <string_view>

#include "date/date_service.h"
#include "testing/memory_printer.h"
#include "program/runtime.h"
#include "testing/virtual_console.h"

namespace qx {

// A date held in memory, for tests.
class MemoryDate : public DateService {
 public:
  explicit MemoryDate(std::string today = "12-20-2026") : today_(std::move(today)) {}
  std::string today() override { return today_; }
  bool setToday(std::string_view date) override {
    today_ = std::string(date);
    return true;
  }

 private:
  std::string today_;
};

// A whole set of devices in memory: a program runs on it in-process.
struct VirtualRuntime {
  VirtualConsole console;
  MemoryPrinter printer;
  MemoryDate date;
  Runtime runtime{console, printer, date};
};

}  // namespace qx
