#pragma once

#include <string>
#include <string_view>

#include "status/status.h"

namespace qx {

// Where a schedule's bytes go: the command's file or standard output, or a
// reply the server holds until it is sent.
class ByteOutput {
 public:
  virtual ~ByteOutput() = default;
  // After the first failed write nothing more is written.
  virtual void write(std::string_view bytes) = 0;
  virtual bool failed() const = 0;
  // Sends out what is still held; whether every byte got out.
  virtual Status close() = 0;
  // What the output is, for messages.
  virtual std::string name() const = 0;
};

// Bytes kept in memory.
class StringOutput : public ByteOutput {
 public:
  void write(std::string_view bytes) override { bytes_ += bytes; }
  bool failed() const override { return false; }
  Status close() override { return Status::ok(); }
  std::string name() const override { return "the reply"; }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace qx
