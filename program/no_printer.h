#pragma once

#include "printer/printer.h"

namespace qx {

// The printer of a program that prints nothing: it opens no device, and a
// line sent to it fails the printout.
class NoPrinter : public Printer {
 protected:
  Status open() override { return Status::failure("this program has no printer"); }
  Status write(std::string_view) override { return Status::ok(); }
  Status writeLineEnd() override { return Status::ok(); }
  Status finish(bool) override { return Status::ok(); }
};

}  // namespace qx
