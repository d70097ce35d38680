#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/export_options.h"
#include "export/payment_answer.h"
#include "loan/loan_fields.h"
#include "loan/refusal.h"
#include "status/result.h"
#include "web/http_server.h"

namespace qx {

// One field of a form: a loan's answer or an export's option of the same
// name, as the command takes it.
struct FormField {
  std::string_view name;
  std::string_view label;
  std::string_view section;
  std::span<const std::string_view> choices = {};
  std::string (*whenNotGiven)() = nullptr;
  // The keyboard a phone brings up ("decimal", "numeric"; empty for text),
  // and what a browser may fill in ("name"; empty for nothing).
  std::string_view inputMode = {};
  std::string_view autocomplete = {};
};

// A loan field as a form shows it.
FormField formFieldOf(const LoanFieldRow& row);

// The schedule form's fields: the loan's, then the export's (not the
// format, which a download's path names), in the command's order.
std::span<const FormField> scheduleFormFields();
// The calculator's: its terms and the arithmetic.
std::span<const FormField> paymentFormFields();

// A request's fields as what the command is given for the same names: the
// loan's answers and the export's options. An empty field is one not
// given, as a blank form field is. Every refusal, in the order of the
// fields: an unknown field, one given twice (but a lump sum), a flag not 0
// or 1.
struct ScheduleRequest {
  LoanAnswers loan;
  ExportOptions exports;
};
Result<ScheduleRequest, Refusals> scheduleRequestOf(const QueryFields& fields);
Result<PaymentOptions, Refusals> paymentRequestOf(const QueryFields& fields);

// The date the page's printouts show when none is given: the machine's
// today, as MM-DD-YYYY, not the suite's date kept for the office's programs.
std::string todayOnThisMachine();

// The fields again as a query string ("amount=100000&name=J%20DOE"),
// the empty ones left out, for the links to the downloads.
std::string queryString(const QueryFields& fields);

}  // namespace qx
