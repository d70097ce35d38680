/*
 * Checks the machine's date service: today has the form MM-DD-YYYY, and an attempt to set another
 * date is refused.
 */
#include "runtime/system_date.h"

#include <gtest/gtest.h>

#include <regex>

namespace qx {
namespace {

TEST(SystemDate, TodayIsMonthDayYearAndCannotBeSetYet) {
  std::unique_ptr<DateService> date = openSystemDate();
  const std::string today = date->today();
  EXPECT_TRUE(std::regex_match(today, std::regex(R"((0[1-9]|1[0-2])-(0[1-9]|[12]\d|3[01])-\d{4})"))) << today;
  EXPECT_FALSE(date->setToday("03-01-1984"));
  // A refused date must leave today unchanged.
  EXPECT_NE(date->today(), "03-01-1984");
}

}  // namespace
}  // namespace qx
