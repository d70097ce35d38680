/*
 * Checks both reply parsers against tables of typed text and expected results, where an empty
 * optional means the reply must be refused. Each test walks its own table and compares exactly,
 * with no tolerance for floats. A failing row prints its reply in quotes, so blanks at either end
 * show.
 */
#include "text/number_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace qx {
namespace {

struct SingleCase {
  std::string reply;
  std::optional<float> value;
};

// "inf", "nan" and "0x10" are forms strtof takes by itself, so these rows hold the pattern check;
// 1e39 overflows and is refused, while 1e-60 underflows to an accepted 0.
TEST(NumberInput, SingleAcceptsExactlyOneNumber) {
  const std::vector<SingleCase> cases = {
      {"", 0.0f},          {"   ", 0.0f},        {"100000", 100000.0f},
      {" .12 ", 0.12f},    {"-3", -3.0f},        {"+2.5", 2.5f},
      {"5.", 5.0f},        {"1e3", 1000.0f},     {"1.5E-2", 0.015f},
      {"2E+1", 20.0f},     {"1e-60", 0.0f},      {"0012", 12.0f},
      {"1 2", std::nullopt},   {"1,000", std::nullopt}, {"12abc", std::nullopt},
      {"inf", std::nullopt},   {"nan", std::nullopt},   {"1e39", std::nullopt},
      {"-1e39", std::nullopt}, {".", std::nullopt},     {"-", std::nullopt},
      {"1e", std::nullopt},    {"e5", std::nullopt},    {"$100", std::nullopt},
      {"0x10", std::nullopt},  {"1..2", std::nullopt},  {"--1", std::nullopt},
      // Characters beyond ASCII are no part of a number, digits or not.
      {"1\xc2\xbd", std::nullopt}, {"5\xe2\x82\xac", std::nullopt},
      {"\xef\xbc\x91\xef\xbc\x92", std::nullopt}, {"12\xff", std::nullopt},
      {"\xc2\xa0" "12", std::nullopt},
  };
  for (const SingleCase& c : cases) EXPECT_EQ(parseSingleReply(c.reply), c.value) << '"' << c.reply << '"';
}

struct IntegerCase {
  std::string reply;
  std::optional<int16_t> value;
};

// 2.5 and -2.5 pin halves going away from zero, and 32767.5 shows the limit applies to the rounded
// value.
TEST(NumberInput, SixteenBitRangeAndRounding) {
  const std::vector<IntegerCase> cases = {
      {"", 0},          {"3", 3},          {"-32768", -32768},  {"32767", 32767},
      {"2.5", 3},       {"-2.5", -3},      {"2.4", 2},          {"1e2", 100},
      {"32768", std::nullopt}, {"-32769", std::nullopt}, {"32767.5", std::nullopt},
      {"two", std::nullopt},   {"1 2", std::nullopt},
  };
  for (const IntegerCase& c : cases) EXPECT_EQ(parseInt16Reply(c.reply), c.value) << '"' << c.reply << '"';
}

}  // namespace
}  // namespace qx
