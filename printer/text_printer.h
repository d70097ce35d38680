#pragma once

#include <memory>

#include "printer/destination.h"
#include "printer/printer.h"

namespace qx {

// The printout as plain text: each line ends with "\n", the form-feed line
// is "\f\n", tabs are blanks already and nothing is cut at 80 columns.
class TextPrinter : public Printer {
 public:
  explicit TextPrinter(std::unique_ptr<Destination> destination)
      : destination_(std::move(destination)) {}
  ~TextPrinter() override { (void)close(); }
  TextPrinter(const TextPrinter&) = delete;
  TextPrinter& operator=(const TextPrinter&) = delete;

  const Destination& destination() const { return *destination_; }
  std::string destinationName() const override { return destination_->fullName(); }

 protected:
  Status open() override { return destination_->open(); }
  Status write(std::string_view plain) override { return destination_->write(plain); }
  Status writeLineEnd() override { return destination_->write("\n"); }
  Status finish(bool /*printoutStands*/) override { return destination_->close(); }

 private:
  std::unique_ptr<Destination> destination_;
};

}  // namespace qx
