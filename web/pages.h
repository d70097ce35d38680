#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client_report/client_report.h"
#include "export/computed_request.h"
#include "export/schedule_job.h"
#include "loan/refusal.h"
#include "web/http_server.h"

namespace qx {

// `text` safe between HTML tags and in a quoted attribute: & < > " ' as
// references, control characters other than tab and line feed as U+FFFD.
std::string htmlEscaped(std::string_view text);

// The command's words without its dashes; a setting's reason as it is.
std::string refusalWords(const Refusal& refusal);

// What a form shows: the fields as given and, next to the one it names,
// a refusal in the command's words.
struct FormState {
  QueryFields given;
  std::optional<Refusal> refusal;
};

// The page with the schedule form and the payment calculator; `payment`,
// when given, is the calculator's answer shown beside it.
std::string formPage(const FormState& schedule, const FormState& calculator,
                     const std::optional<std::string>& payment = std::nullopt);

// The result page: the summary, the chart, the year table, each year's
// months, and the downloads of the same fields.
std::string schedulePage(const ScheduleJob& job, const ComputedLoan& loan, const QueryFields& fields);

// A whole page of the server: its head (the style sheet), the header and
// `body`, which the caller has escaped.
std::string pageOf(const std::string& title, const std::string& body);

// One labelled field of a form, its id "FORM-NAME"; a text field, or a
// choice among `choices` (the empty one said as `whenNotGiven` says); the
// refusal, when it names this field, under it.
std::string fieldHtml(std::string_view form, std::string_view name, std::string_view label,
                      std::span<const std::string_view> choices, const FormState& state,
                      std::string (*whenNotGiven)() = nullptr);

// A table of a report's texts, with its title as the caption when asked.
std::string tableHtml(const ReportTable& table, bool caption);

// The one style sheet, for the screen, a phone and the printer.
extern const std::string_view kStyleSheet;

}  // namespace qx
