#pragma once

#include "date/date_service.h"

namespace qx {

// A date held in memory, for tests; setting it always gets through.
class MemoryDate : public DateService {
 public:
  explicit MemoryDate(CalendarDate today = {2026, 12, 20}) : today_(today) {}
  CalendarDate today() override { return today_; }
  Status setToday(const CalendarDate& date) override {
    today_ = date;
    return Status::ok();
  }

 private:
  CalendarDate today_;
};

}  // namespace qx
