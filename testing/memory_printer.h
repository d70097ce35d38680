#pragma once

#include <string>
#include <vector>

#include "printer/printer.h"

namespace qx {

// Keeps the printout in memory, one entry a printed line.
class MemoryPrinter : public Printer {
 public:
  const std::vector<std::string>& lines() const { return lines_; }
  // The whole printout, each line followed by "\n".
  std::string text() const;

  std::string close() override { return ""; }
  std::string failure() const override { return ""; }

 protected:
  void emit(std::string_view plain) override { pending_ += plain; }
  void emitLineEnd() override;
  int column() const override { return static_cast<int>(pending_.size()) + 1; }

 private:
  std::vector<std::string> lines_;
  std::string pending_;
};

}  // namespace qx
