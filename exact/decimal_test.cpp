/*
 * Checks parsing, arithmetic and rounding against results written out by hand. Parsed and
 * calculated decimals are turned into text by a helper that does its own division by ten, so a
 * failure shows a readable number instead of a mantissa and a scale. Refusals are tested apart,
 * and rounded quotients are compared as integers.
 */
#include "exact/decimal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

// mantissa / 10^scale written out, for readable failures.
std::string shown(Decimal value) {
  value = normalized(value);
  bool negative = value.mantissa < 0;
  __int128 m = negative ? -value.mantissa : value.mantissa;
  std::string digits;
  // Runs at least once so that 0 gives the digit "0" and not an empty string.
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  if (value.scale > 0) {
    // Pads until one digit stands before the point: 65 / 10^3 gives "65", then "0065", then
    // "0.065".
    if (static_cast<int>(digits.size()) <= value.scale) {
      digits.insert(0, static_cast<size_t>(value.scale + 1 - static_cast<int>(digits.size())), '0');
    }
    digits.insert(digits.size() - static_cast<size_t>(value.scale), ".");
  }
  return (negative ? "-" : "") + digits;
}

TEST(DecimalTest, ParsesReplyAsTypedExactly) {
  struct Case {
    const char* text;
    const char* value;  // written out by hand
  };
  const std::vector<Case> cases = {
      {".065", "0.065"},
      {"  .12 ", "0.12"},
      {"300000", "300000"},
      {"-0.5", "-0.5"},
      {"+7", "7"},
      {"", "0"},
      {"1.50", "1.5"},
      {"1e5", "100000"},
      {"2.5E-3", "0.0025"},
      {"0000.0100", "0.01"},
      // Past eighteen places the rest rounds, halves away from zero.
      {"0.0000000000000000015", "0.000000000000000002"},
      {"0.0000000000000000014999", "0.000000000000000001"},
      {"1e-30", "0"},
      {"99999999999999999999", "99999999999999999999"},
  };
  for (const Case& c : cases) {
    std::optional<Decimal> value = parseDecimal(c.text);
    // Stops the test here on a refusal, as the next line reads the value.
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(shown(*value), c.value) << c.text;
  }
}

TEST(DecimalTest, RefusesWhatIsNotOneNumber) {
  // The last two are well formed and refused for size: 10^20 has 21 whole digits, one over the
  // limit, and 1e25 is turned down before its zeros are written out.
  for (const char* text : {"abc", "1,000", "1.2.3", "1e", "--1", ".", "12abc", "1 2",
                           "100000000000000000000", "1e25"}) {
    EXPECT_FALSE(parseDecimal(text).has_value()) << text;
  }
}

TEST(DecimalTest, SumsProductsAndPercentagesAreExact) {
  // Dereferences without a check, so each text given to it must parse.
  auto d = [](const char* text) { return *parseDecimal(text); };
  EXPECT_EQ(shown(d("1") - d(".22")), "0.78");
  EXPECT_EQ(shown(d(".12") * (d("1") - d(".22"))), "0.0936");
  EXPECT_EQ(shown(percentOf(d(".0425"))), "4.25");
  EXPECT_EQ(shown(percentOf(d("3"))), "300");
  EXPECT_EQ(shown(percentOf(d("-.005"))), "-0.5");
  EXPECT_EQ(shown(d(".1") + d(".2")), "0.3");
  EXPECT_TRUE(d(".30") == d(".3"));
  EXPECT_TRUE(d("-1") < d("0.000000000000000001"));
  // A product of more than eighteen places keeps eighteen, halves up.
  EXPECT_EQ(shown(d(".000000001") * d(".0000000015")), "0.000000000000000002");
}

TEST(DecimalTest, RoundedQuotientTakesHalvesUpwards) {
  struct Case {
    long long numerator, denominator, expected;
  };
  // Halves go towards plus infinity, as for money: 2.5 -> 3, -2.5 -> -2.
  const std::vector<Case> cases = {{5, 2, 3},   {-5, 2, -2}, {7, 2, 4},     {-7, 2, -3},
                                   {4, 3, 1},   {-4, 3, -1}, {5, 3, 2},     {-5, 3, -2},
                                   {0, 7, 0},   {1, 1, 1},   {149, 100, 1}, {150, 100, 2},
                                   {-151, 100, -2}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<long long>(roundedQuotient(c.numerator, c.denominator)), c.expected)
        << c.numerator << "/" << c.denominator;
  }
  // Near the end of the 128-bit range the remainder does not overflow.
  const __int128 big = powerOfTen128(38);
  // 10^38 + 5 leaves a remainder of 5, exactly half of 10, so the quotient goes up to 10^37 + 1.
  EXPECT_TRUE(roundedQuotient(big + 5, 10) == powerOfTen128(37) + 1);
}

}  // namespace
}  // namespace qx
