#pragma once

#include "date/calendar_date.h"
#include "status/status.h"

namespace qx {

// The suite's date.
class DateService {
 public:
  virtual ~DateService() = default;
  virtual CalendarDate today() = 0;
  // From now on `date` is the suite's date; when it cannot be kept, the
  // date stays as it was and the status says why.
  virtual Status setToday(const CalendarDate& date) = 0;
};

}  // namespace qx
