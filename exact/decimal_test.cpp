#include "exact/decimal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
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
      // Every place as typed, however many: the float read from the same
      // reply must be derivable from it.
      {"0.0000000000000000015", "0.0000000000000000015"},
      {"1e-30", "0.000000000000000000000000000001"},
      {"99999999999999999999", "99999999999999999999"},
      {"1e25", "10000000000000000000000000"},
      // Past 38 significant digits the last kept one is made odd (the
      // dropped 5 is not lost to a later rounding).
      {"1.00000000000000000000000000000000000005", "1.0000000000000000000000000000000000001"},
      {"1.00000000000000000000000000000000000015", "1.0000000000000000000000000000000000001"},
  };
  for (const Case& c : cases) {
    std::optional<Decimal> value = parseDecimal(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(shown(*value), c.value) << c.text;
  }
}

TEST(DecimalTest, RefusesWhatIsNotOneNumber) {
  // 1e39 is beyond any float: no reply the office machine took is that large.
  for (const char* text : {"abc", "1,000", "1.2.3", "1e", "--1", ".", "12abc", "1 2", "1e39",
                           "1000000000000000000000000000000000000000"}) {
    EXPECT_FALSE(parseDecimal(text).has_value()) << text;
  }
}

TEST(DecimalTest, NearestSingleIsTheFloatOfTheSameReply) {
  // strtof reads the reply as the office machine's input did; the decimal
  // kept of it must give back the same float, also where a place beyond
  // eighteen, a tiny value or a huge one decides it.
  const std::vector<const char*> replies = {
      ".12",  ".065", "300000", "100000.00390625",  "100000.00390625000000000001", "1e-30", "1E-45",
      "7e-46", "-0.22", "3.4e38", "1.17549435e-38", "0.1234567890123456789012345678901234567890123",
      "16777217", "16777217.000000000000000000000001", "9999999999.99"};
  for (const char* reply : replies) {
    const std::optional<Decimal> value = parseDecimal(reply);
    ASSERT_TRUE(value.has_value()) << reply;
    EXPECT_EQ(nearestSingle(*value), std::strtof(reply, nullptr)) << reply;
  }
}

TEST(DecimalTest, NearestSingleOfShortDecimalsIsTheFloatReadFromTheirText) {
  // Where the conversion takes its shortcut (a mantissa under 2^24, up to
  // ten places) it must still be the correctly rounded float: checked
  // against strtof of the same digits over random values of every scale.
  std::mt19937 random(2027);
  std::uniform_int_distribution<int64_t> mantissa(-(int64_t{1} << 24) + 1, (int64_t{1} << 24) - 1);
  for (int i = 0; i < 200000; ++i) {
    const Decimal value{mantissa(random), static_cast<int>(i % 11)};
    const std::string text = std::to_string(static_cast<long long>(value.mantissa)) + "e-" + std::to_string(value.scale);
    ASSERT_EQ(nearestSingle(value), std::strtof(text.c_str(), nullptr)) << text;
  }
}

TEST(DecimalTest, RoundsHalvesUpToThePlacesAsked) {
  auto d = [](const char* text) { return *parseDecimal(text); };
  struct Case {
    const char* value;
    int places;
    const char* rounded;  // by hand: halves towards plus infinity
  };
  const std::vector<Case> cases = {
      {"0.0000000000000000015", 18, "0.000000000000000002"},
      {"-0.0000000000000000015", 18, "-0.000000000000000001"},
      {"0.0000000000000000014999", 18, "0.000000000000000001"},
      {"1e-30", 18, "0"},
      {"2.675", 2, "2.68"},
      {"-2.675", 2, "-2.67"},
      {"7", 2, "7"},
      {"1e-90", 18, "0"},
  };
  for (const Case& c : cases) {
    const Result<Decimal> rounded = roundedHalfUp(d(c.value), c.places);
    ASSERT_TRUE(rounded.ok()) << c.value;
    EXPECT_EQ(shown(*rounded), c.rounded) << c.value;
  }
  // 10^25 has no room for eighteen places in 128 bits: a failure, not a figure.
  EXPECT_FALSE(roundedHalfUp(d("1e25"), 18).ok());
}

TEST(DecimalTest, SumsProductsAndPercentagesAreExact) {
  auto d = [](const char* text) { return *parseDecimal(text); };
  EXPECT_EQ(shown(d("1") - d(".22")), "0.78");
  EXPECT_EQ(shown(*product(d(".12"), d("1") - d(".22"))), "0.0936");
  EXPECT_EQ(shown(percentOf(d(".0425"))), "4.25");
  EXPECT_EQ(shown(percentOf(d("3"))), "300");
  EXPECT_EQ(shown(percentOf(d("-.005"))), "-0.5");
  EXPECT_EQ(shown(d(".1") + d(".2")), "0.3");
  EXPECT_TRUE(d(".30") == d(".3"));
  EXPECT_TRUE(d("-1") < d("0.000000000000000001"));
  EXPECT_TRUE(d("1e-30") < d("1e-29"));
  EXPECT_TRUE(d("-1e-30") > d("-1e-29"));
  EXPECT_TRUE(d("3e38") > d("99999999999999999999"));
  // A product of more than eighteen places keeps eighteen, halves up.
  EXPECT_EQ(shown(*product(d(".000000001"), d(".0000000015"))), "0.000000000000000002");
}

TEST(DecimalTest, AProductBeyondTheRangeIsAFailureNeverZero) {
  auto d = [](const char* text) { return *parseDecimal(text); };
  // (10^20 - 1)^2 needs 40 digits with no place left to drop.
  const Result<Decimal> square = product(d("99999999999999999999"), d("99999999999999999999"));
  ASSERT_FALSE(square.ok());
  EXPECT_NE(square.error().reason(), "");
  // Where places can go, they go instead: 1.5 x 10^19 times 1.000...1 (18 places).
  EXPECT_TRUE(product(d("15000000000000000000"), d("1.000000000000000001")).ok());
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
