/*
 * Reads, checks and prints calendar dates, and converts them to and from a running day count so
 * that dates can be subtracted. Typed text passes through readDateText, which settles the form
 * before asking whether the day exists. The printing and day-count functions do not validate their
 * dates.
 */
#include "date/calendar_date.h"

#include <cctype>
#include <cstdio>

namespace qx {
namespace {

// Drops spaces only, not tabs, and returns a view into the caller's text.
std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The number of `count` digits at `at`, or -1 when any of them is not a digit.
int digitsAt(std::string_view text, size_t at, size_t count) {
  // The caller must have checked that the digits lie within the text.
  int value = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Two-digit years run from 1980 to 2079: 80 is 1980, 79 is 2079.
int fullYear(int twoDigits) { return twoDigits >= 80 ? 1900 + twoDigits : 2000 + twoDigits; }

}  // namespace

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

Result<CalendarDate, DateFault> readDateText(std::string_view text) {
  text = trimBlanks(text);
  constexpr DateFault wrongForm = DateFault::wrongForm;
  bool longForm = text.size() == 10;
  // The length check makes the fixed positions below valid to read. "2-1-2025" also has 8
  // characters, but fails on the separator at position 2.
  if (!longForm && text.size() != 8) return wrongForm;
  char separator = text[2];
  if ((separator != '-' && separator != '/') || text[5] != separator) return wrongForm;
  CalendarDate date;
  date.month = digitsAt(text, 0, 2);
  date.day = digitsAt(text, 3, 2);
  date.year = longForm ? digitsAt(text, 6, 4) : digitsAt(text, 6, 2);
  if (date.month < 0 || date.day < 0 || date.year < 0) return wrongForm;
  if (!longForm) date.year = fullYear(date.year);
  // The month is tested before daysInMonth uses it as an index. 02/29/23 has the right form but is
  // noSuchDay.
  if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > daysInMonth(date.year, date.month)) {
    return DateFault::noSuchDay;
  }
  return date;
}

std::optional<CalendarDate> parseDateText(std::string_view text) {
  const Result<CalendarDate, DateFault> typed = readDateText(text);
  if (!typed) return std::nullopt;
  return *typed;
}

std::string dateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

std::string monthName(int month) {
  static constexpr const char* kNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                           "July",    "August",   "September", "October", "November", "December"};
  return month >= 1 && month <= 12 ? kNames[month - 1] : "";
}

std::string dateInWords(const CalendarDate& date) {
  return monthName(date.month) + " " + std::to_string(date.day) + ", " + std::to_string(date.year);
}

std::string isoDateText(const CalendarDate& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
  return text;
}

// Howard Hinnant's days-from-civil: eras of 400 years starting in March.
int64_t dayNumber(const CalendarDate& date) {
  // January and February count to the year before, which puts a leap day at the end of its year.
  int64_t year = date.year - (date.month <= 2 ? 1 : 0);
  // Division truncates towards zero, so negative years are shifted to round down: -1 falls in era
  // -1.
  int64_t era = (year >= 0 ? year : year - 399) / 400;
  int64_t yearOfEra = year - era * 400;
  int64_t month = date.month;
  int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + date.day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // An era has 146097 days, and the offset makes 01-01-1970 day 0: 4 x 146097 + 135080 - 719468.
  return era * 146097 + dayOfEra - 719468;
}

// The inverse of dayNumber, using the same eras and years starting in March.
CalendarDate dateOfDayNumber(int64_t days) {
  days += 719468;
  int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  int64_t dayOfEra = days - era * 146097;
  // Takes out the leap days before dividing by 365. The last term keeps an era's final day in year
  // 399: 146096 - 100 + 4 is 146000, which would give 400.
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t monthIndex = (5 * dayOfYear + 2) / 153;
  CalendarDate date;
  date.day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
  date.month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
  date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
  return date;
}

}  // namespace qx
