#pragma once

#include <functional>
#include <utility>

namespace qx {

// How a printout that must wait for its device, held by another run, says
// so: the program sets what to show, the destination, which finds out, calls
// waiting(). The printer and its destination share one.
class PrinterWait {
 public:
  void onWaiting(std::function<void()> show) { show_ = std::move(show); }
  void waiting() const {
    if (show_) show_();
  }

 private:
  std::function<void()> show_;
};

}  // namespace qx
