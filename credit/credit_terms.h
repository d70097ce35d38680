#pragma once

#include <optional>

#include "date/calendar_date.h"
#include "exact/cents.h"
#include "exact/decimal.h"

namespace qx {

// What a mortgage costs beyond its schedule, as the borrower agrees to it
// at closing: the answers its cost of credit is computed from. Plain data.
struct CreditTerms {
  CalendarDate closingDate{};  // the day the loan is advanced
  Decimal points{};          // a percent of the loan amount: 1.5 for 1.5 points
  Cents fees{};              // the other prepaid finance charges: origination, underwriting, ...
  // To be checked: an APR as disclosed, in percent (3.95 for 3.95%), and
  // the finance charge disclosed with it.
  std::optional<Decimal> disclosedApr{};
  std::optional<Cents> disclosedFinanceCharge{};
};

}  // namespace qx
