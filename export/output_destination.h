#pragma once

#include <string>
#include <string_view>

#include "export/byte_output.h"
#include "printer/destination.h"
#include "status/status.h"

namespace qx {

// A printer's destination over an output held open: opening
// and closing it leave the output as it is, so several printouts follow one
// another in it.
class OutputDestination : public Destination {
 public:
  explicit OutputDestination(ByteOutput& output) : output_(output) {}
  Status open() override { return Status::ok(); }
  Status write(std::string_view bytes) override {
    output_.write(bytes);
    return output_.failed() ? Status::failure(output_.name() + ": cannot be written") : Status::ok();
  }
  Status close() override { return Status::ok(); }
  std::string name() const override { return "output"; }

 private:
  ByteOutput& output_;
};

}  // namespace qx
