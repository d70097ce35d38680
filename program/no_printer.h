#pragma once

#include <string>

#include "printer/printer.h"

namespace qx {

// The printer of a program that prints nothing: it opens no device, and a
// line sent to it fails the printout.
class NoPrinter : public Printer {
 public:
  std::string close() override { return failure(); }
  std::string failure() const override { return used_ ? "this program has no printer" : ""; }

 protected:
  void emit(std::string_view) override { used_ = true; }
  void emitLineEnd() override { used_ = true; }
  int column() const override { return 1; }

 private:
  bool used_ = false;
};

}  // namespace qx
