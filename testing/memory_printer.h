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

 protected:
  Status open() override { return Status::ok(); }
  Status write(std::string_view plain) override {
    pending_ += plain;
    return Status::ok();
  }
  Status writeLineEnd() override;
  Status finish(bool /*printoutStands*/) override { return Status::ok(); }

 private:
  std::vector<std::string> lines_;
  std::string pending_;
};

}  // namespace qx
