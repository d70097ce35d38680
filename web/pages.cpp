#include "web/pages.h"

#include <span>

#include "client_report/client_report.h"
#include "export/schedule_figures.h"
#include "web/request_fields.h"
#include "web/credit_section.h"
#include "web/whole_payment_section.h"

namespace qx {

std::string htmlEscaped(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      case '"': escaped += "&quot;"; break;
      case '\'': escaped += "&#39;"; break;
      default:
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n') || c == 0x7f) {
          escaped += "\xEF\xBF\xBD";
        } else {
          escaped += c;
        }
    }
  }
  return escaped;
}

std::string refusalWords(const Refusal& refusal) { return refusal.text(""); }

const std::string_view kStyleSheet = R"css(:root { color-scheme: light; }
body { font: 16px/1.45 "DejaVu Sans", system-ui, sans-serif; margin: 0; color: #1b1b1b; background: #f6f7f9; }
header { background: #1f4e79; color: #fff; padding: .6rem 1rem; }
header a { color: #fff; text-decoration: none; font-weight: bold; letter-spacing: .08em; }
main { max-width: 62rem; margin: 0 auto; padding: 1rem; }
h1 { font-size: 1.6rem; margin: .6rem 0; }
h2 { font-size: 1.25rem; margin: 1.4rem 0 .5rem; }
form > h2:first-child, section > h2:first-child, section > .scroll:first-child caption { margin-top: 0; padding-top: 0; }
form, section { background: #fff; border: 1px solid #d5d9e0; border-radius: 6px; padding: 1rem; margin: 0 0 1rem; }
fieldset { border: 1px solid #d5d9e0; border-radius: 4px; margin: 0 0 1rem; padding: .5rem .8rem; }
legend { font-weight: bold; padding: 0 .3rem; }
.field { display: grid; grid-template-columns: minmax(10rem, 18rem) minmax(8rem, 1fr); gap: .2rem 1rem;
         margin: .45rem 0; align-items: center; }
.field label { font-weight: 500; }
input, select, button { font: inherit; padding: .4rem .5rem; border: 1px solid #8a94a6; border-radius: 4px; }
input:focus, select:focus, button:focus, a:focus, summary:focus { outline: 3px solid #f4b183; outline-offset: 1px; }
button { background: #1f4e79; color: #fff; border-color: #1f4e79; padding: .5rem 1.2rem; cursor: pointer; }
.refusal { grid-column: 2; color: #a00; font-weight: bold; margin: 0; }
.notice { color: #a00; font-weight: bold; }
[aria-invalid="true"] { border: 2px solid #a00; }
dl.summary { display: grid; grid-template-columns: max-content max-content; gap: .2rem 1.5rem; margin: 0; }
dl.summary dt { font-weight: 500; }
dl.summary dd { margin: 0; text-align: right; font-variant-numeric: tabular-nums; }
.answer { font-size: 1.4rem; font-weight: bold; font-variant-numeric: tabular-nums; }
img.chart { width: 100%; height: auto; max-width: 48rem; display: block; }
.scroll { overflow-x: auto; }
table { border-collapse: collapse; margin: .3rem 0 1rem; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding: .3rem 0; }
th, td { padding: .2rem .6rem; border-bottom: 1px solid #e3e6eb; text-align: left; white-space: nowrap; }
th.num, td.num { text-align: right; }
thead th { border-bottom: 2px solid #8a94a6; }
details { margin: .2rem 0; }
summary { cursor: pointer; padding: .2rem 0; }
ul.downloads { padding-left: 1.2rem; }
@media (max-width: 40rem) {
  .field { grid-template-columns: 1fr; }
  .refusal { grid-column: 1; }
  main { padding: .5rem; }
}
@media print {
  body { background: #fff; font-size: 11pt; }
  header, form, nav, ul.downloads, .downloads-heading { display: none; }
  section { border: 0; padding: 0; }
  main { max-width: none; padding: 0; }
  img.chart { max-width: 100%; page-break-inside: avoid; }
  a { color: inherit; text-decoration: none; }
}
)css";

std::string pageOf(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         htmlEscaped(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n"
         "<header><a href=\"/\">QUORVALEX</a></header>\n<main>\n" +
         body + "</main>\n</body>\n</html>\n";
}

namespace {

const std::string* givenValue(const QueryFields& given, std::string_view name) {
  for (const auto& [field, value] : given) {
    if (field == name) return &value;
  }
  return nullptr;
}

}  // namespace

// One labelled field; the refusal, when it names this field, under it.
std::string fieldHtml(std::string_view form, std::string_view name, std::string_view label,
                      std::span<const std::string_view> choices, const FormState& state,
                      std::string (*whenNotGiven)()) {
  const std::string id = std::string(form) + "-" + std::string(name);
  const std::string* value = givenValue(state.given, name);
  const bool refused = state.refusal && state.refusal->field == name;
  std::string html = "<div class=\"field\"><label for=\"" + id + "\">" + htmlEscaped(label) + "</label>";
  const std::string described = refused ? " aria-invalid=\"true\" aria-describedby=\"" + id + "-refusal\"" : "";
  if (choices.empty()) {
    html += "<input type=\"text\" id=\"" + id + "\" name=\"" + std::string(name) + "\" value=\"" +
            (value ? htmlEscaped(*value) : "") + "\" autocomplete=\"off\"" + described + ">";
  } else {
    html += "<select id=\"" + id + "\" name=\"" + std::string(name) + "\"" + described + ">";
    for (std::string_view choice : choices) {
      const bool selected = value ? *value == choice : choice == choices.front();
      // The empty answer leaves the option out: what that comes to is said.
      const std::string shown = !choice.empty()  ? std::string(choice)
                                : whenNotGiven ? "as the suite is set (" + whenNotGiven() + ")"
                                               : "";
      html += "<option value=\"" + std::string(choice) + "\"" + (selected ? " selected" : "") + ">" +
              htmlEscaped(shown) + "</option>";
    }
    html += "</select>";
  }
  if (refused) {
    html += "<p class=\"refusal\" id=\"" + id + "-refusal\" role=\"alert\">" + htmlEscaped(refusalWords(*state.refusal)) +
            "</p>";
  }
  return html + "</div>\n";
}

namespace {

// A refusal of a field the form does not show, above the form's fields.
std::string strayRefusal(const FormState& state, std::span<const FormField> fields) {
  if (!state.refusal) return "";
  for (const FormField& field : fields) {
    if (field.name == state.refusal->field) return "";
  }
  return "<p class=\"notice\" role=\"alert\">" + htmlEscaped(refusalWords(*state.refusal)) + "</p>\n";
}

std::string scheduleForm(const FormState& state) {
  std::string html = "<form method=\"get\" action=\"/schedule\" id=\"schedule-form\">\n<h2>A schedule</h2>\n" +
                     strayRefusal(state, scheduleFormFields());
  std::string_view section;
  for (const FormField& row : scheduleFormFields()) {
    if (row.section != section) {
      if (!section.empty()) html += "</fieldset>\n";
      section = row.section;
      html += "<fieldset><legend>" + htmlEscaped(section) + "</legend>\n";
    }
    html += fieldHtml("s", row.name, row.label, row.choices, state, row.whenNotGiven);
  }
  if (!section.empty()) html += "</fieldset>\n";
  return html + "<button type=\"submit\">Show the schedule</button>\n</form>\n";
}

std::string calculatorForm(const FormState& state, const std::optional<std::string>& payment) {
  std::string html = "<form method=\"get\" action=\"/payment\" id=\"payment-form\">\n<h2>The level payment</h2>\n" +
                     strayRefusal(state, paymentFormFields());
  for (const FormField& row : paymentFormFields()) {
    html += fieldHtml("p", row.name, row.label, row.choices, state, row.whenNotGiven);
  }
  html += "<button type=\"submit\">Compute the payment</button>\n";
  if (payment) {
    html += "<p>Payment: <output class=\"answer\" id=\"payment\">" + htmlEscaped(*payment) + "</output></p>\n";
  }
  return html + "</form>\n";
}

}  // namespace

std::string tableHtml(const ReportTable& table, bool caption) {
  std::string html = "<div class=\"scroll\"><table>";
  if (caption) html += "<caption>" + htmlEscaped(table.title) + "</caption>";
  html += "<thead><tr>";
  for (const ReportColumn& column : table.columns) {
    html += std::string("<th scope=\"col\"") + (column.figures ? " class=\"num\"" : "") + ">" +
            htmlEscaped(column.heading) + "</th>";
  }
  html += "</tr></thead><tbody>\n";
  for (const std::vector<std::string>& row : table.rows) {
    html += "<tr>";
    for (size_t i = 0; i < row.size() && i < table.columns.size(); ++i) {
      html += std::string(table.columns[i].figures ? "<td class=\"num\">" : "<td>") + htmlEscaped(row[i]) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

namespace {

std::string itemsHtml(const std::vector<ReportItem>& items, const std::string& id) {
  std::string html = "<dl class=\"summary\" id=\"" + id + "\">";
  for (const ReportItem& item : items) {
    html += "<dt>" + htmlEscaped(item.label) + "</dt><dd>" + htmlEscaped(item.value) + "</dd>";
  }
  return html + "</dl>\n";
}

// The links carry the fields as given; the copies only to the printouts,
// as the command takes them for those alone.
std::string downloadsHtml(const QueryFields& fields) {
  struct Download {
    const char* path;
    const char* extra;
    const char* what;
    bool printout;
  };
  static constexpr Download kDownloads[] = {
      {"/report.pdf", "", "The client report (PDF)", false},
      {"/schedule.pdf", "", "The office printout (PDF)", true},
      {"/schedule.txt", "", "The office printout (text)", true},
      {"/schedule.csv", "", "Each payment (CSV)", false},
      {"/schedule.csv", "by-year=1", "Each calendar year (CSV)", false},
      {"/schedule.csv", "by-loan=1", "The loan in one row (CSV)", false},
      {"/schedule.json", "", "The schedule (JSON)", false},
      {"/chart.svg", "", "The chart (SVG)", false},
  };
  QueryFields withoutCopies;
  for (const auto& field : fields) {
    if (field.first != "copies") withoutCopies.push_back(field);
  }
  const std::string printoutQuery = queryString(fields);
  const std::string otherQuery = queryString(withoutCopies);
  std::string html = "<h2 class=\"downloads-heading\">Downloads</h2>\n<ul class=\"downloads\">\n";
  for (const Download& download : kDownloads) {
    const std::string& query = download.printout ? printoutQuery : otherQuery;
    std::string href = std::string(download.path) + "?" + query;
    if (*download.extra != '\0') href += std::string(query.empty() ? "" : "&") + download.extra;
    html += "<li><a href=\"" + htmlEscaped(href) + "\">" + download.what + "</a></li>\n";
  }
  return html + "</ul>\n";
}

// The summary; with a scenario, the loan as agreed beside it and what is saved.
std::string summaryHtml(const ScheduleFigures& figures) {
  if (figures.agreed.empty()) return itemsHtml(figures.summary, "summary");
  std::string html =
      "<div class=\"scroll\"><table id=\"summary\"><thead><tr><td></td><th scope=\"col\" class=\"num\">"
      "With the extra payments</th><th scope=\"col\" class=\"num\">As agreed</th></tr></thead><tbody>\n";
  for (size_t i = 0; i < figures.summary.size(); ++i) {
    const ReportItem& item = figures.summary[i];
    const std::string agreed = i < figures.agreed.size() ? figures.agreed[i].value : "";
    html += "<tr><th scope=\"row\">" + htmlEscaped(item.label) + "</th><td class=\"num\">" +
            htmlEscaped(item.value) + "</td><td class=\"num\">" + htmlEscaped(agreed) + "</td></tr>\n";
  }
  html += "</tbody></table></div>\n<h2>What the extra payments save</h2>\n" + itemsHtml(figures.saved, "saved");
  // The printout's own lines of it, as the office reads them there.
  html += "<ul class=\"scenario\" id=\"scenario-lines\">";
  for (const std::string& line : figures.scenarioLines) html += "<li>" + htmlEscaped(line) + "</li>";
  return html + "</ul>\n";
}

}  // namespace

std::string formPage(const FormState& schedule, const FormState& calculator,
                     const std::optional<std::string>& payment) {
  return pageOf("QUORVALEX mortgage schedules",
                "<h1>Mortgage schedules</h1>\n<nav><a href=\"/compare\">Offers side by side</a></nav>\n" +
                    scheduleForm(schedule) + calculatorForm(calculator, payment));
}

std::string schedulePage(const ScheduleJob& job, const ComputedLoan& loan, const QueryFields& fields) {
  const std::string query = queryString(fields);
  const ScheduleFigures figures = scheduleFiguresOf(loan);
  const ScheduleAddress& address = job.loan.address;
  const std::string title =
      address.scheduleName.empty() ? "Mortgage schedule" : "Mortgage schedule for " + address.scheduleName;
  std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n<nav><a href=\"/?" + htmlEscaped(query) +
                     "\">Change the terms</a></nav>\n<section>\n<h2>Summary</h2>\n" +
                     summaryHtml(figures) + "<h2>Terms of the loan</h2>\n" + itemsHtml(figures.terms, "terms") + "</section>\n" +
                     (figures.wholePayment ? wholePaymentSectionHtml(*figures.wholePayment) : "") +
                     (figures.costOfCredit ? creditSectionHtml(*figures.costOfCredit) : "") +
                     "<section>\n<h2>The chart</h2>\n" +
                     "<img class=\"chart\" id=\"chart\" src=\"/chart.svg?" + htmlEscaped(query) +
                     "\" width=\"720\" height=\"440\" alt=\"The balance month by month, and each calendar year's "
                     "principal and interest as stacked bars\">\n</section>\n<section id=\"years\">\n" +
                     tableHtml(figures.years, true) +
                     (figures.yearParts.rows.empty() ? "" : tableHtml(figures.yearParts, true)) +
                     "</section>\n<section id=\"months\">\n"
                     "<h2>Month by month</h2>\n";
  for (const std::vector<std::string>& year : figures.years.rows) {
    const ReportTable months = paymentsOfYear(figures.payments, year.front());
    body += "<details><summary>" + htmlEscaped(months.rows.empty() ? "" : months.rows.front()[2]) + "</summary>\n" +
            tableHtml(months, false) + "</details>\n";
  }
  body += "</section>\n<section>\n" + downloadsHtml(fields) + "</section>\n";
  return pageOf(title, body);
}

}  // namespace qx
