#pragma once

#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "client_report/client_report.h"
#include "export/computed_request.h"
#include "export/payment_answer.h"
#include "export/schedule_job.h"
#include "loan/refusal.h"
#include "web/http_server.h"
#include "web/request_fields.h"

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

// A whole page of the server: its head (the style sheet), the header and
// `body`, which the caller has escaped.
std::string pageOf(const std::string& title, const std::string& body);

// One labelled field of a form, its id "FORM-NAME": a text field, or a
// choice among the row's choices; its refusal in `state`, when it has one,
// under the label, and the field marked invalid and described by it.
std::string fieldHtml(std::string_view form, const FormField& row, const FormState& state);

// A table of a report's texts, its id "ID-table", in a region of its own
// that scrolls sideways on a narrow screen; its title the caption when asked.
std::string tableHtml(const ReportTable& table, const std::string& id, bool caption);

// A form of a page, for the summary of its refusals.
struct PageForm {
  std::string_view id;  // the prefix of its fields' ids
  const FormState& state;
  std::span<const FormField> fields;
};

// Every refusal of the page's forms, each linked to its field where the
// form shows it: the first thing read and, through autofocus, where the
// keyboard is. Nothing without a refusal.
std::string refusalSummary(std::initializer_list<PageForm> forms);

// Labels and values as a list of terms, its id `id`.
std::string itemsHtml(std::span<const ReportItem> items, const std::string& id);

// The one style sheet, for the screen, a phone and the printer.
extern const std::string_view kStyleSheet;

}  // namespace qx
