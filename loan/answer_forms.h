#pragma once

#include <string>
#include <string_view>

#include "exact/decimal.h"
#include "status/result.h"

namespace qx {

// How a number is written where people type it themselves (the command, a
// portfolio row, the web page; the six programs keep their own input):
// as the office machine's input reads one, as money, or as a rate.
enum class NumberForm {
  plain,  // one number: years, months, counts
  money,  // "300000", "$300,000", "300,000.00": above 0, whole cents
  rate,   // "6.5%", "6.5" or ".065": a value of 1 or more, or with %, is a percent
  percent,  // "1.5" or "1.5%": a number of percent, kept as that number (1.5)
};

// The text read in `form`, exactly: a rate as its decimal fraction (6.5%
// is 0.065), money as dollars. Or why not, in words that read after the
// field's name and the text ("must be an amount, as 300000 or $300,000.00").
Result<Decimal, std::string> readInForm(std::string_view text, NumberForm form);

// Dollars as money is written, but of any sign and 0 too, for an answer
// whose own check names its bounds ("must be 0 or more"); whole cents.
Result<Decimal, std::string> readAmount(std::string_view text);

}  // namespace qx
