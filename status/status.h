#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <utility>

namespace qx {

// Whether an operation on a device or a file got through and, when it did
// not, why, in words for the person at the terminal ("cannot open /dev/lp0:
// Permission denied").
class [[nodiscard]] Status {
 public:
  // Got through.
  Status() = default;
  static Status ok() { return Status(); }
  // `reason` must not be empty.
  static Status failure(std::string reason) { return Status(std::move(reason)); }
  // "`what` `name`: " and the system's words for `error` (an errno value).
  static Status systemFailure(std::string_view what, std::string_view name, int error);

  bool isOk() const { return !failed_; }
  // Empty when the operation got through.
  const std::string& reason() const { return reason_; }

  // Keeps the first failure: a status that got through takes on `later`, a
  // failed one stays as it is.
  Status& keepFirst(const Status& later) {
    if (isOk()) *this = later;
    return *this;
  }

  friend bool operator==(const Status&, const Status&) = default;

 private:
  explicit Status(std::string reason) : reason_(std::move(reason)), failed_(true) {}

  std::string reason_;
  bool failed_ = false;
};

// "ok", or the reason: for test failure messages.
std::ostream& operator<<(std::ostream& out, const Status& status);

}  // namespace qx
