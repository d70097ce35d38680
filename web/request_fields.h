#pragma once

#include <optional>
#include <string>

#include "cli/loan_fields.h"
#include "cli/payment_command.h"
#include "cli/schedule_command.h"
#include "web/http_server.h"

namespace qx {

// A request's fields as the options of the command they stand for. The
// names are the command's options without dashes, from the command's own
// option tables, so each field the command gains the page gains too.
// An empty field is one not given, as a blank form field is.
struct ScheduleFieldReading {
  ScheduleOptions options;
  std::optional<LoanRefusal> refusal;  // an unknown field, one given twice, a flag not 0 or 1
};
ScheduleFieldReading scheduleOptionsOf(const QueryFields& fields);

struct PaymentFieldReading {
  PaymentOptions options;
  std::optional<LoanRefusal> refusal;
};
PaymentFieldReading paymentOptionsOf(const QueryFields& fields);

// The fields again as a query string ("amount=100000&name=J%20DOE"),
// the empty ones left out, for the links to the downloads.
std::string queryString(const QueryFields& fields);

}  // namespace qx
