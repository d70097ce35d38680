#include "date/calendar_date.h"

#include <gtest/gtest.h>

namespace qx {
namespace {

struct ParseCase {
  const char* typed;
  const char* expected;  // MM-DD-YYYY, or nullptr when refused
};

TEST(ParseDateText, AcceptsTheThreeFormsOfRealDays) {
  const ParseCase cases[] = {
      {"03-01-1984", "03-01-1984"},
      {"03/01/1984", "03-01-1984"},
      {"03-01-84", "03-01-1984"},
      {"12-31-99", "12-31-1999"},
      {"01-01-80", "01-01-1980"},
      {"12-31-79", "12-31-2079"},
      {"06-15-00", "06-15-2000"},
      {"02-29-2024", "02-29-2024"},
      {"02-29-2000", "02-29-2000"},
      {"02-29-00", "02-29-2000"},
      {"  12-20-2026 ", "12-20-2026"},
      {"", nullptr},
      {"02-29-1900", nullptr},
      {"02-29-2023", nullptr},
      {"04-31-1984", nullptr},
      {"13-01-1984", nullptr},
      {"00-10-1984", nullptr},
      {"10-00-1984", nullptr},
      {"3-1-1984", nullptr},
      {"03/01/84", nullptr},
      {"03-01/1984", nullptr},
      {"03.01.1984", nullptr},
      {"03-01-0000", nullptr},
      {"03-01-198a", nullptr},
      {"+3-01-1984", nullptr},
      {"1984-03-01", nullptr},
      {"03-01-19845", nullptr},
      {"TODAY", nullptr},
  };
  for (const ParseCase& c : cases) {
    std::optional<CalendarDate> date = parseDateText(c.typed);
    if (c.expected == nullptr) {
      EXPECT_FALSE(date.has_value()) << '"' << c.typed << '"';
    } else {
      ASSERT_TRUE(date.has_value()) << '"' << c.typed << '"';
      EXPECT_EQ(dateText(*date), c.expected) << '"' << c.typed << '"';
    }
  }
}

TEST(DayNumber, CountsFromTheFirstOf1970AndBack) {
  struct Case {
    CalendarDate date;
    int64_t days;
  };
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
    ASSERT_EQ(dayNumber(dateOfDayNumber(days)), days);
  }
}

}  // namespace
}  // namespace qx
