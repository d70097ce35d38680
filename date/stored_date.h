#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "date/date_service.h"

namespace qx {

// The suite's date: the machine's local date moved by a number of days that
// is kept in a small file, so that a date set by one program holds for the
// later ones. The machine's clock is never touched. A missing, unreadable or
// damaged file means no offset.
class StoredDate : public DateService {
 public:
  using Clock = std::function<std::time_t()>;
  static constexpr std::string_view kFileName = "date-offset";

  explicit StoredDate(std::string folder, Clock clock = systemClock());

  // Read from the file each time, as another program may have set it.
  CalendarDate today() override;
  // Fails, and the date stays as it was, when the folder cannot take the file.
  Status setToday(const CalendarDate& date) override;

  static Clock systemClock();

 private:
  int64_t machineDay() const;
  int64_t offsetDays() const;
  Status writeOffset(int64_t days) const;

  std::string folder_;
  Clock clock_;
};

// QUORVALEX_STATE_DIR, else $XDG_STATE_HOME/quorvalex, else
// ~/.local/state/quorvalex.
std::string stateFolder();

// The suite's date kept in the state folder.
std::unique_ptr<DateService> openSystemDate();

}  // namespace qx
