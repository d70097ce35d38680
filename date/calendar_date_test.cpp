/*
 * Tests the date code against tables of known answers and by a round trip. Each typed text goes
 * through readDateText and parseDateText side by side, so the detailed result and the plain
 * optional must agree on what is a day. Day numbers are compared in both directions, then a long
 * run of consecutive numbers is turned into dates and back.
 */
#include "date/calendar_date.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

// A day, or which of the two refusals.
enum class Outcome { day, wrongForm, noSuchDay };
constexpr Outcome kDay = Outcome::day;
constexpr Outcome kWrongForm = Outcome::wrongForm;
constexpr Outcome kNoSuchDay = Outcome::noSuchDay;

Outcome outcomeOf(const Result<CalendarDate, DateFault>& typed) {
  if (typed) return kDay;
  return typed.error() == DateFault::noSuchDay ? kNoSuchDay : kWrongForm;
}

struct ParseCase {
  const char* typed;
  Outcome outcome;
  // Left out for refused texts; it is compared only where the outcome is a day.
  const char* expected = "";  // MM-DD-YYYY of the day read
};

TEST(ParseDateText, AcceptsTheFourFormsOfRealDaysAndTellsWrongFormFromNoSuchDay) {
  // The century turns between 79 and 80: 12-31-79 is in 2079, 01-01-80 in 1980. 02-29-1900 is
  // refused because 1900 divides by 100 but not by 400, while 2000 divides by both.
  const ParseCase cases[] = {
      {"03-01-1984", kDay, "03-01-1984"},
      {"03/01/1984", kDay, "03-01-1984"},
      {"03-01-84", kDay, "03-01-1984"},
      {"03/01/84", kDay, "03-01-1984"},
      {"12/31/79", kDay, "12-31-2079"},
      {"12-31-99", kDay, "12-31-1999"},
      {"01-01-80", kDay, "01-01-1980"},
      {"12-31-79", kDay, "12-31-2079"},
      {"06-15-00", kDay, "06-15-2000"},
      {"02-29-2024", kDay, "02-29-2024"},
      {"02-29-2000", kDay, "02-29-2000"},
      {"02-29-00", kDay, "02-29-2000"},
      {"  12-20-2026 ", kDay, "12-20-2026"},
      {"", kWrongForm},
      {"02-29-1900", kNoSuchDay},
      {"02-29-2023", kNoSuchDay},
      {"02-30-2027", kNoSuchDay},
      {"02/30/27", kNoSuchDay},
      {"04-31-1984", kNoSuchDay},
      {"13-01-1984", kNoSuchDay},
      {"13-01-2027", kNoSuchDay},
      {"00-10-1984", kNoSuchDay},
      {"10-00-1984", kNoSuchDay},
      {"03-01-0000", kNoSuchDay},
      {"3-1-1984", kWrongForm},
      {"03-01/1984", kWrongForm},
      {"03/01-84", kWrongForm},
      {"03.01.1984", kWrongForm},
      {"03-01-198a", kWrongForm},
      {"+3-01-1984", kWrongForm},
      {"1984-03-01", kWrongForm},
      {"03-01-19845", kWrongForm},
      {"TODAY", kWrongForm},
  };
  for (const ParseCase& c : cases) {
    // The quotes make blanks and the empty text visible in a failure's trace.
    SCOPED_TRACE('"' + std::string(c.typed) + '"');
    const Result<CalendarDate, DateFault> typed = readDateText(c.typed);
    EXPECT_EQ(outcomeOf(typed), c.outcome);
    std::optional<CalendarDate> date = parseDateText(c.typed);
    EXPECT_EQ(date.has_value(), c.outcome == kDay);
    // EXPECT_EQ does not stop the test, so the date is checked again before it is dereferenced.
    if (c.outcome == kDay && date.has_value()) {
      EXPECT_EQ(dateText(*typed), c.expected);
      EXPECT_EQ(dateText(*date), c.expected);
    }
  }
}

TEST(DayNumber, CountsFromTheFirstOf1970AndBack) {
  struct Case {
    CalendarDate date;
    int64_t days;
  };
  // For 03-01-2000: 30 years of 365 days are 10950, 7 leap days make 10957, January and February
  // add 31 and 29, giving 11017.
  const Case cases[] = {
      {{1970, 1, 1}, 0},       {{1969, 12, 31}, -1},     {{2000, 3, 1}, 11017},
      {{1984, 3, 1}, 5173},    {{1900, 3, 1}, -25508},   {{2026, 12, 20}, 20807},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dayNumber(c.date), c.days) << dateText(c.date);
    EXPECT_EQ(dateText(dateOfDayNumber(c.days)), dateText(c.date));
  }
  // Every day of four centuries maps back to itself.
  for (int64_t days = -30000; days < 120000; ++days) {
    // The range runs from 1887 into 2298, across 1900, 2100 and 2200, which have no leap day, and
    // 2000, which has one. ASSERT stops at the first mismatch instead of reporting thousands.
    ASSERT_EQ(dayNumber(dateOfDayNumber(days)), days);
  }
}

}  // namespace
}  // namespace qx
