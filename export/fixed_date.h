#pragma once

#include "date/date_service.h"

namespace qx {

// The date a command's printout shows: given for the run and never kept, so
// the suite's own date stays as it is.
class FixedDate : public DateService {
 public:
  explicit FixedDate(CalendarDate date) : date_(date) {}
  CalendarDate today() override { return date_; }
  Status setToday(const CalendarDate& /*date*/) override {
    return Status::failure("the command does not set the suite's date");
  }

 private:
  CalendarDate date_;
};

}  // namespace qx
