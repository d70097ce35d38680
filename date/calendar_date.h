#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "status/result.h"

namespace qx {

// A day of the Gregorian calendar.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to the month's length
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// Why a typed date is not a day: text of the wrong form, or the right form
// for a day the calendar does not have ("02-30-2027"); the two refusals get
// different messages.
enum class DateFault { wrongForm, noSuchDay };

// A typed date: MM-DD-YYYY, MM/DD/YYYY, MM-DD-YY or MM/DD/YY (80 to 99 are
// 19YY, 00 to 79 are 20YY), blanks around it allowed.
Result<CalendarDate, DateFault> readDateText(std::string_view text);
// The day of readDateText, or nothing for either refusal.
std::optional<CalendarDate> parseDateText(std::string_view text);

// MM-DD-YYYY.
std::string dateText(const CalendarDate& date);
// "January" for 1 to "December" for 12; nothing for another month.
std::string monthName(int month);
// "December 16, 2024", as a borrower reads a date.
std::string dateInWords(const CalendarDate& date);
// YYYY-MM-DD, as CSV and JSON readers take a date.
std::string isoDateText(const CalendarDate& date);

// 28 to 31; `month` is 1 to 12.
int daysInMonth(int year, int month);

// Days since 01-01-1970, and back; negative before it.
int64_t dayNumber(const CalendarDate& date);
CalendarDate dateOfDayNumber(int64_t days);

}  // namespace qx
