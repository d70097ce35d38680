#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "export/computed_request.h"
#include "export/payment_answer.h"
#include "export/schedule_job.h"
#include "loan/refusal.h"
#include "web/http_server.h"

namespace qx {

// `text` safe between HTML tags and in a quoted attribute: & < > " ' as
// references, control characters other than tab and line feed as U+FFFD.
std::string htmlEscaped(std::string_view text);

// The command's words without its dashes; a setting's reason as it is.
std::string refusalWords(const Refusal& refusal);

// What a form shows: the fields as given and every refusal, each next to
// the field it names and all of them in a summary above the form.
struct FormState {
  QueryFields given;
  Refusals refusals;
};

// The page with the schedule form and the payment calculator. With a
// refusal its title starts "Error:" and the summary of the refusals takes
// the focus.
std::string formPage(const FormState& schedule, const FormState& calculator);

// The calculator's answer as a page of its own: the payment first, in
// dollars, then its terms and the calculator again to change them.
// `payment` is the plain figure, or nothing for terms it has no payment for.
std::string paymentPage(const std::optional<std::string>& payment, const QueryFields& fields);

// The result page: the answer first (the monthly payment, what the loan
// costs and when it ends; with a scenario what it saves), the chart, the
// year table, each year's months, and the downloads of the same fields.
std::string schedulePage(const ScheduleJob& job, const ComputedLoan& loan, const QueryFields& fields);

// The one style sheet, for the screen, a phone and the printer.
extern const std::string_view kStyleSheet;

}  // namespace qx
