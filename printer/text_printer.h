#pragma once

#include <memory>
#include <string>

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
  std::string saidByDestination() const override { return destination_->saidOnOutput(); }

 protected:
  Status open() override { return destination_->open(); }
  // A line comes in many small pieces; the destination gets whole lines,
  // 64 KiB of them at a time.
  Status write(std::string_view plain) override {
    line_ += plain;
    return Status::ok();
  }
  Status writeLineEnd() override {
    line_ += '\n';
    return line_.size() < kBlock ? Status::ok() : sendLine();
  }
  Status finish(bool printoutStands) override {
    Status sent = printoutStands ? sendLine() : Status::ok();
    return sent.keepFirst(destination_->close());
  }

 private:
  Status sendLine() {
    if (line_.empty()) return Status::ok();
    Status sent = destination_->write(line_);
    line_.clear();
    return sent;
  }

  static constexpr size_t kBlock = 64 * 1024;

  std::unique_ptr<Destination> destination_;
  std::string line_;  // the lines not yet sent, and the one being printed
};

}  // namespace qx
