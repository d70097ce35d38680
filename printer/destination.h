#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "printer/printer_wait.h"
#include "status/status.h"

namespace qx {

// Where the bytes of a printout go: a file, a device or a command. It owns
// what it opens from open() to close(), and lets go of it when destroyed
// without close().
class Destination {
 public:
  virtual ~Destination() = default;
  virtual Status open() = 0;
  // Only after open() got through.
  virtual Status write(std::string_view bytes) = 0;
  // Sends what is still buffered and closes; only after open() got through.
  virtual Status close() = 0;
  // The file, device or command, for messages.
  virtual std::string name() const = 0;
  // The same with a file's full path, for the journal.
  virtual std::string fullName() const { return name(); }
  // The first line a print command wrote to its standard output, for the
  // journal; "" for anything else.
  virtual std::string saidOnOutput() const { return ""; }

  // Who is told when open() has to wait for a device held by another run.
  void reportWaitingTo(std::shared_ptr<const PrinterWait> wait) { wait_ = std::move(wait); }

 protected:
  void reportWaiting() const {
    if (wait_) wait_->waiting();
  }

 private:
  std::shared_ptr<const PrinterWait> wait_;
};

}  // namespace qx
