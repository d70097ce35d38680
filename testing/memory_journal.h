#pragma once

#include <vector>

#include "printer/printout_journal.h"

namespace qx {

// A journal that keeps its records for a test to read.
class MemoryJournal : public PrintoutJournal {
 public:
  void record(const PrintoutRecord& printout) override { records.push_back(printout); }
  std::vector<PrintoutRecord> records;
};

}  // namespace qx
