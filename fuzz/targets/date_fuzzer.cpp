// The date parser: a date it accepts is a day of the calendar that reads
// back the same, and counts back the same from its day number.
#include <string>
#include <string_view>

#include "date/calendar_date.h"
#include "fuzz/program_run.h"

namespace {

bool sameDate(const qx::CalendarDate& a, const qx::CalendarDate& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<qx::CalendarDate> date = qx::parseDateText(text);
  if (!date) return 0;
  qx::failWhen(date->month < 1 || date->month > 12 || date->day < 1 || date->day > 31 ||
                   date->year < 1 || date->year > 9999,
               "date out of range", text);
  std::string shown = qx::dateText(*date);
  std::optional<qx::CalendarDate> again = qx::parseDateText(shown);
  qx::failWhen(!again || !sameDate(*again, *date), "date does not read back", shown);
  qx::failWhen(!sameDate(qx::dateOfDayNumber(qx::dayNumber(*date)), *date),
               "day number does not count back", shown);
  return 0;
}
