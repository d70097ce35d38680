#pragma once

#include <string>

namespace qx {

// A figure as a plain decimal with two places ("1028.61", "-500.25",
// "0.00"): the cents the printout shows, from the same number text, without
// "$", commas or blanks. A figure too wide for the printout's field keeps
// all its digits.
std::string figureText(float value);
void appendFigure(std::string& out, float value);

// A whole number the printout shows, such as a calendar year ("1985").
std::string wholeText(float value);
void appendWhole(std::string& out, float value);

// A number as the printout's free format shows it, as a JSON number
// ("9.36", "0.5", "-0.25", "1.234568E+07").
std::string freeNumberText(float value);

// The shortest decimal, without exponent, that reads back as the same
// float ("0.12", "100000", "10000000000"), for the answers a loan was given.
std::string exactText(float value);

}  // namespace qx
