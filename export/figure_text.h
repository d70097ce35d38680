#pragma once

#include <string>

#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// A figure as a plain decimal with two places ("1028.61", "-500.25",
// "0.00"): the cents the printout shows, from the same number text, without
// "$", commas or blanks. A figure too wide for the printout's field keeps
// all its digits.
std::string figureText(float value);
void appendFigure(std::string& out, float value);
std::string figureText(Cents value);
void appendFigure(std::string& out, Cents value);

// The same figure as a reader reads money: "$1,896.20", "-$5.00", the
// cents the plain figure holds, with "$" and commas between thousands.
std::string dollarText(float value);
std::string dollarText(Cents value);
// A plain figure of two places ("1028.61") as money; any other text as it is.
std::string dollarTextOf(const std::string& figure);

// A count of months as a span of time: "6 years 11 months", "1 year",
// "5 months", "no time" for 0; a negative count as "-" and the span.
std::string yearsAndMonthsText(int months);

// A whole number the printout shows, such as a calendar year ("1985").
std::string wholeText(float value);
void appendWhole(std::string& out, float value);

// A number as the printout's free format shows it, as a JSON number
// ("9.36", "0.5", "-0.25", "1.234568E+07").
std::string freeNumberText(float value);
std::string freeNumberText(Decimal value);

// The shortest decimal, without exponent, that reads back as the same
// float ("0.12", "100000", "10000000000"), for the answers a loan was given.
std::string exactText(float value);
// An exact decimal written out in full ("0.065", "300000", "-0.5").
std::string exactText(Decimal value);
inline std::string exactText(Cents value) { return exactText(asDecimal(value)); }

}  // namespace qx
