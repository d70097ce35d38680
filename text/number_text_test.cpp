/*
 * Pins the text of floats, 16-bit integers, exact decimals and cents to literal strings, so a
 * change of one blank or digit fails. Tables of cases go through free format, picture masks and
 * plain decimals; a failing table row prints its value or mask to identify it. One test has no
 * literals and instead holds a mask read once to the result of the one-shot functions. The float
 * and exact tables share many inputs on purpose different in outcome: a float is rounded on its
 * stored binary value, a Decimal on its written digits. The tests share no state and can run in
 * any order.
 */
#include "text/number_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qx {
namespace {

struct FreeCase {
  float value;
  std::string text;
};

TEST(FreeFormat, SevenSignificantDigitsWithSignPlaceAndTrailingBlank) {
  // Seven digit places decide between plain and exponent form, leading zeros after the point
  // included. .0000001 uses exactly seven and stays plain; .00000015 would need eight and becomes
  // 1.5E-07. Floats this large are whole numbers, so the literal 9999999.5f is already 10000000
  // before any formatting.
  const std::vector<FreeCase> cases = {
      {100000.0f, " 100000 "},      {12.0f, " 12 "},
      {8.75f, " 8.75 "},            {0.5f, " .5 "},
      {-3.0f, "-3 "},               {1.0f / 3.0f, " .3333333 "},
      {1028.6125f, " 1028.613 "},   {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "}, {10000000.0f, " 1E+07 "},
      {0.0000001f, " .0000001 "},   {0.00000015f, " 1.5E-07 "},
      {0.0f, " 0 "},                {30.0f, " 30 "},
      {0.25f, " .25 "},             {-0.25f, "-.25 "},
      {9999999.5f, " 1E+07 "},      {0.12f * 100.0f, " 12 "},
      {3.0e38f, " 3E+38 "},         {-1.5e-20f, "-1.5E-20 "},
  };
  for (const FreeCase& c : cases) EXPECT_EQ(freeFormat(c.value), c.text) << c.value;
}

TEST(FreeFormat, SixteenBitIntegers) {
  EXPECT_EQ(freeFormat(int16_t{2}), " 2 ");
  // The lowest int16_t has no positive counterpart in its own type, so its magnitude has to be
  // taken in a wider one.
  EXPECT_EQ(freeFormat(int16_t{-32768}), "-32768 ");
  EXPECT_EQ(freeFormat(int16_t{0}), " 0 ");
}

struct MaskCase {
  std::string mask;
  float value;
  std::string text;
};

TEST(PictureMask, FieldsOfTheSchedules) {
  // Every character before the point counts as a place, the "$$" and the comma too.
  // "$$#######,.##" has ten, "$150,000" takes eight, so two blanks lead. "$1,028" fills the six of
  // "$$###,.##" exactly and gets none.
  const std::vector<MaskCase> cases = {
      // Every field in use, with its example.
      {"$$#######,.##", 150000.0f, "  $150,000.00"},
      {"$$######,.##", 1028.613f, "   $1,028.61"},
      {"$$#####,.##", 845.5f, "    $845.50"},
      {"$$###,.##", 987.654f, "  $987.65"},
      {"##.##", 8.75f, " 8.75"},
      {"##", 5.0f, " 5"},
      {"###", 60.0f, " 60"},
      {"####", 1985.0f, "1985"},
      // Every mask in use, with its example.
      {"                    AMOUNT OF LOAN: $$#######,.##", 100000.0f,
       "                    AMOUNT OF LOAN:   $100,000.00"},
      {"                    INTEREST RATE: ##.##%", 12.0f, "                    INTEREST RATE: 12.00%"},
      {"                    LOAN PERIOD: ## YEARS", 30.0f, "                    LOAN PERIOD: 30 YEARS"},
      {"                    MARGINAL TAX RATE: ##%", 22.0f, "                    MARGINAL TAX RATE: 22%"},
      {"   THERE WILL BE ###", 359.0f, "   THERE WILL BE 359"},
      {"      THERE WILL BE ###", 359.0f, "      THERE WILL BE 359"},
      {" PAYMENTS OF $$###,.##", 1028.61f, " PAYMENTS OF $1,028.61"},
      {" AND 1 PAYMENT OF $$#####,.##", 1029.5f, " AND 1 PAYMENT OF   $1,029.50"},
      {"   ####", 1985.0f, "   1985"},
      {"    $$#####,.##", 1028.61f, "      $1,028.61"},
      {"     $$#####,.##", 99452.17f, "      $99,452.17"},
      {"             EFFECTIVE TAX SAVING CURRENT YEAR -  $$#####,.##", 2640.9f,
       "             EFFECTIVE TAX SAVING CURRENT YEAR -    $2,640.90"},
      {"             EFFECTIVE TAX SAVING TO DATE ------  $$#####,.##", 0.0f,
       "             EFFECTIVE TAX SAVING TO DATE ------        $0.00"},
      {"                    THE PAYMENT IS: $$######,.##", 1028.613f,
       "                    THE PAYMENT IS:    $1,028.61"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(formatMasked(c.mask, {c.value}), c.text) << c.mask;
}

TEST(PictureMask, RoundingZerosAndOverflow) {
  // The width is judged after rounding: 99.999 becomes 100.00, whose three whole digits no longer
  // fit "##", hence the "%". A minus sign takes a place as well, so -5 fits "##" and -12 does not.
  const std::vector<MaskCase> cases = {
      {"$$#####,.##", 0.0f, "      $0.00"},
      {"##.##", 0.5f, " 0.50"},
      {"$$######,.##", 1000000.0f, "%$1,000,000.00"},
      {"$$######,.##", 999999.5f, " $999,999.50"},
      {"$$#######,.##", 9999999.0f, "$9,999,999.00"},
      {"$$#####,.##", 1234567.5f, "%$1,234,567.50"},
      {"##.##", 99.999f, "%100.00"},
      {"##", 99.5f, "%100"},
      {"##", 98.5f, "99"},
      {"##", 2.5f, " 3"},
      {"##", -5.0f, "-5"},
      {"##", -12.0f, "%-12"},
      {"##", 0.4f, " 0"},
      {"$$###,.##", 10000.0f, "%$10,000.00"},
      // Halves go away from zero on the exact binary value: 0.125 is exact,
      // 2.675 is stored a little below the half.
      {"##.##", 0.125f, " 0.13"},
      {"##.##", 2.675f, " 2.67"},
      {"$$#####,.##", -500.25f, "   -$500.25"},
  };
  for (const MaskCase& c : cases) EXPECT_EQ(formatMasked(c.mask, {c.value}), c.text) << c.mask << " " << c.value;
}

TEST(PictureMask, SeveralValuesRepeatTheMaskAndEndWithItsTail) {
  EXPECT_EQ(formatMasked("     $$#####,.##", {788.49f, 100.0f, 9211.51f}),
            "         $788.49         $100.00       $9,211.51");
  // Five blanks, eight places before the point and three characters from the point on make 16 per
  // value, 48 for three, whatever the digits are.
  EXPECT_EQ(formatMasked("     $$#####,.##", {1.0f, 2.0f, 3.0f}).size(), 48u);
  // The text after the field appears once, behind the last value, while the field itself repeats.
  EXPECT_EQ(formatMasked("## YEARS", {1.0f, 2.0f}), " 1 2 YEARS");
}

TEST(NumberText, AppendingKeepsWhatTheLineHolds) {
  std::string line = "   1985";
  appendMasked(line, "    $$#####,.##", {1028.61f});
  appendFreeFormat(line, -0.5f);
  // With no values and no text after the field, this call must leave the line as it is.
  appendMasked(line, "##", {});
  EXPECT_EQ(line, "   1985      $1,028.61-.5 ");
}

TEST(PictureMask, TextFieldIsPaddedOrCut) {
  // The two backslashes count towards the width, so this field is four characters: "JAN" gains one
  // blank and "SEPTEMBER" is cut to "SEPT".
  EXPECT_EQ(formatMaskedText("   \\  \\", "JAN"), "   JAN ");
  EXPECT_EQ(formatMaskedText("   \\  \\", "SEPTEMBER"), "   SEPT");
  EXPECT_EQ(formatMaskedText("\\  \\", ""), "    ");
}

// A mask read once gives what the mask gives each time.
TEST(PictureMask, ReadOnceGivesWhatTheMaskGives) {
  const std::vector<std::string> masks = {"     $$#####,.##", "                    INTEREST RATE: ##.##%",
                                          "## YEARS", "   ####", "   \\  \\"};
  for (const std::string& text : masks) {
    // The mask keeps views into the string it reads, so it is built from the vector's own element,
    // which lives through the whole loop.
    const PictureMask mask(text);
    // The values cover zero, a negative that rounds to zero at two places, an ordinary amount, one
    // too wide for all these fields, a carry into a third digit and a sign that needs room.
    for (float value : {0.0f, -0.005f, 788.49f, 1234567.5f, 99.999f, -12.0f}) {
      std::string once;
      mask.append(once, {value, value});
      EXPECT_EQ(once, formatMasked(text, {value, value})) << text << " " << value;
    }
    std::string month;
    // Text is put through the number masks too, and numbers through the text mask above: both ways
    // of reading a mask must agree even when the field is of the other kind.
    mask.appendText(month, "SEPTEMBER");
    EXPECT_EQ(month, formatMaskedText(text, "SEPTEMBER")) << text;
  }
}

// The plain decimal is the field's own digits with nothing around them.
TEST(PlainDecimal, FieldDigitsWithoutBlanksSignOfMoneyOrCommas) {
  struct Case {
    float value;
    int places;
    std::string text;
  };
  // The sign follows the rounded value: -0.004 at two places is "0.00", without a minus. With zero
  // places the point goes too, as in "1985".
  const Case cases[] = {
      {1028.6125f, 2, "1028.61"}, {0.0f, 2, "0.00"},          {0.5f, 2, "0.50"},
      {-500.25f, 2, "-500.25"},   {-0.004f, 2, "0.00"},       {999999.5f, 2, "999999.50"},
      {1e10f, 2, "10000000000.00"}, {1985.0f, 0, "1985"},     {99.5f, 0, "100"},
      {2.675f, 2, "2.67"},        {0.125f, 2, "0.13"},
  };
  for (const Case& c : cases) {
    // Starting from "x" shows that the figure is appended and does not replace what the string
    // held.
    std::string text = "x";
    appendPlainDecimal(text, c.value, c.places);
    EXPECT_EQ(text, "x" + c.text) << c.value;
  }
}

// Exact values through the same rules, rounded on the decimal itself: the
// expected texts follow the rules by hand.
TEST(ExactNumberText, FreeFormatAndMasksRoundTheExactDecimal) {
  // The result is dereferenced at once, so each text in the tables below must be one that
  // parseDecimal accepts.
  const auto d = [](const char* text) { return *parseDecimal(text); };
  struct Free {
    const char* value;
    const char* text;
  };
  // Here 9999999.5 really has eight digits: the last 5 rounds up and the carry runs through all
  // seven nines to 1E+07. In 1577033.42 the whole part uses up the seven digits, so the fraction
  // is dropped.
  const Free free[] = {
      {"100000", " 100000 "},       {"12", " 12 "},           {"8.75", " 8.75 "},
      {".5", " .5 "},               {"-3", "-3 "},            {"0", " 0 "},
      {"1028.6125", " 1028.613 "},  {"1234567", " 1234567 "}, {"12345678", " 1.234568E+07 "},
      {"10000000", " 1E+07 "},      {".0000001", " .0000001 "}, {".00000015", " 1.5E-07 "},
      {"9999999.5", " 1E+07 "},     {"-.0000000004", "-4E-10 "}, {"4.25", " 4.25 "},
      {"9.36", " 9.36 "},           {"1577033.42", " 1577033 "},
  };
  for (const Free& c : free) EXPECT_EQ(freeFormat(d(c.value)), c.text) << c.value;

  struct Masked {
    const char* mask;
    const char* value;
    const char* text;
  };
  const Masked masked[] = {
      {"##.##", "2.675", " 2.68"},  // the float nearest 2.675 is below it and gives 2.67
      {"##.##", "99.999", "%100.00"},
      {"##.##", "-.004", " 0.00"},
      {"##.##", "-.005", "-0.01"},  // halves away from zero
      {"##", "99.5", "%100"},
      {"$$#####,.##", "1234567.5", "%$1,234,567.50"},
      {"$$#######,.##", "9999999", "$9,999,999.00"},
      {"$$######,.##", "999999.5", " $999,999.50"},
      {"   ####", "1985", "   1985"},
      {"                    INTEREST RATE: ##.##%", "6.5", "                    INTEREST RATE:  6.50%"},
  };
  for (const Masked& c : masked) EXPECT_EQ(formatMasked(c.mask, d(c.value)), c.text) << c.mask << " " << c.value;

  std::string cents;
  // A single cent below zero keeps its sign although its whole part is 0, and the minus stands
  // before the "$".
  PictureMask("     $$#####,.##").append(cents, {Cents{29963954}, Cents{125000}, Cents{0}, Cents{-1}});
  EXPECT_EQ(cents, "     $299,639.54       $1,250.00           $0.00          -$0.01");
  // "$$#####," holds eight characters: "$999,999" and "-$99,999" fill it,
  // one digit more goes behind a "%".
  std::string edges;
  // Each pair of limits lies one cent apart: 99999999 cents still fits and 100000000 does not, and
  // likewise -9999999 and -10000000. The sign costs a digit, so the negative limit is ten times
  // nearer zero. The mask's five blanks stay in front of the "%".
  PictureMask("     $$#####,.##").append(edges, {Cents{99999999}, Cents{-9999999}, Cents{-10000000}, Cents{100000000}});
  EXPECT_EQ(edges, "     $999,999.99     -$99,999.99     %-$100,000.00     %$1,000,000.00");
  std::string plain;
  // The Cents overload converts with asDecimal and calls the Decimal one, so this checks the
  // conversion together with the rounding.
  appendPlainDecimal(plain, Cents{-50025}, 2);
  EXPECT_EQ(plain, "-500.25");
}

// Cents written in place, as the exports write them, at the ends of their
// range: the texts are the whole number of cents with the point put in by hand.
TEST(PlainDecimal, CentsWrittenInPlaceToTheEndsOfTheirRange) {
  struct Case {
    int64_t cents;
    const char* text;
  };
  // Amounts under a dollar need a zero before the point and, for 5, one after it. INT64_MIN has a
  // magnitude one above INT64_MAX, so negating it as int64_t would overflow; the last digits .07
  // and .08 show that difference.
  const Case cases[] = {
      {0, "0.00"},
      {5, "0.05"},
      {-1, "-0.01"},
      {-100, "-1.00"},
      {102861, "1028.61"},
      {INT64_MAX, "92233720368547758.07"},
      {INT64_MIN, "-92233720368547758.08"},
  };
  for (const Case& c : cases) {
    char text[kPlainDecimalRoom];
    // The text runs from the buffer's start to the returned end, so no terminating zero is needed.
    // The longest case takes 21 of the buffer's bytes.
    EXPECT_EQ(std::string(text, writePlainDecimal(text, Cents{c.cents}, 2)), c.text) << c.cents;
    std::string appended;
    // The same cents as a Decimal must give the same text, which ties the in-place writer to the
    // appending one over the full range.
    appendPlainDecimal(appended, asDecimal(Cents{c.cents}), 2);
    EXPECT_EQ(appended, c.text) << c.cents;
  }
}

}  // namespace
}  // namespace qx
