/*
 * Builds the server's HTML by joining strings. Small builders return fragments for a field, a
 * table or a list, the page functions join them in reading order, and pageOf puts the head and
 * header around the result. Escaping happens where a text is joined in, so a finished fragment
 * must not be escaped again. Nothing is kept between calls: what leads from one page to the next
 * is the request's fields, shown again in a form or written as a query string for links and
 * images. Ids made from a form's prefix and a field's name tie labels, refusals and the summary's
 * links together.
 */
#include "web/pages.h"

#include <array>
#include <span>

#include "chart/chart_series.h"
#include "export/figure_text.h"
#include "export/schedule_figures.h"
#include "text/markup.h"
#include "web/credit_section.h"
#include "web/request_fields.h"
#include "web/whole_payment_section.h"

namespace qx {

std::string htmlEscaped(std::string_view text) { return markupEscaped(text); }

std::string refusalWords(const Refusal& refusal) { return refusal.text(""); }

// The title is escaped here, so callers pass it plain. A caller that also shows it as a heading,
// as schedulePage does, escapes that copy itself, because `body` is joined in as it stands.
std::string pageOf(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         htmlEscaped(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/style.css\">\n</head>\n<body>\n"
         "<header><a href=\"/\">QUORVALEX</a></header>\n<main>\n" +
         body + "</main>\n</body>\n</html>\n";
}

namespace {

// The first field of that name wins, so a name given twice shows its first value. Null means the
// name is absent, while a field sent blank gives a pointer to an empty string. The pointer leads
// into `given` and lasts no longer than it.
const std::string* givenValue(const QueryFields& given, std::string_view name) {
  for (const auto& [field, value] : given) {
    if (field == name) return &value;
  }
  return nullptr;
}

// The first match here too. A second refusal of the same field would still be listed by
// refusalSummary, which goes through the whole list.
const Refusal* refusalOf(const FormState& state, std::string_view name) {
  for (const Refusal& refusal : state.refusals) {
    if (refusal.field == name) return &refusal;
  }
  return nullptr;
}

// The prefix keeps the two forms of one page apart: "arithmetic" in the calculator has the id
// "p-arithmetic".
std::string fieldId(std::string_view form, std::string_view name) { return std::string(form) + "-" + std::string(name); }

}  // namespace

// One labelled field; its refusal, when it has one, under the label.
std::string fieldHtml(std::string_view form, const FormField& row, const FormState& state) {
  const std::string id = fieldId(form, row.name);
  const std::string name(row.name);
  const std::string* value = givenValue(state.given, row.name);
  const Refusal* refusal = refusalOf(state, row.name);
  std::string html = "<div class=\"field\"><label for=\"" + id + "\">" + htmlEscaped(row.label) + "</label>";
  if (refusal) {
    html += "<p class=\"refusal\" id=\"" + id + "-refusal\">" + htmlEscaped(refusalWords(*refusal)) + "</p>";
  }
  // Points at the id of the paragraph just written, so a screen reader reads the refusal with the
  // field. Both depend on the same test, so the reference has its target.
  const std::string described = refusal ? " aria-invalid=\"true\" aria-describedby=\"" + id + "-refusal\"" : "";
  // A row without choices is a free text field. It shows the value as given, even a refused one,
  // so it can be corrected rather than typed again.
  if (row.choices.empty()) {
    html += "<input type=\"text\" id=\"" + id + "\" name=\"" + name + "\" value=\"" +
            (value ? htmlEscaped(*value) : "") + "\"";
    if (!row.inputMode.empty()) html += " inputmode=\"" + std::string(row.inputMode) + "\"";
    html += " autocomplete=\"" + std::string(row.autocomplete.empty() ? "off" : row.autocomplete) + "\"" +
            described + ">";
  } else {
    html += "<select id=\"" + id + "\" name=\"" + name + "\"" + described + ">";
    for (std::string_view choice : row.choices) {
      // With no value given, the first choice is selected. A given value that is none of the
      // choices selects nothing here, and the browser then shows the first option by itself.
      const bool selected = value ? *value == choice : choice == row.choices.front();
      // The empty answer leaves the option out: what that comes to is said.
      const std::string shown = !choice.empty()     ? std::string(choice)
                                : row.whenNotGiven ? "as the suite is set (" + row.whenNotGiven() + ")"
                                                   : "";
      // The option sends the choice itself, not the words shown for it. An empty choice therefore
      // arrives as a blank field, which the request readers take as not given.
      html += "<option value=\"" + std::string(choice) + "\"" + (selected ? " selected" : "") + ">" +
              htmlEscaped(shown) + "</option>";
    }
    html += "</select>";
  }
  return html + "</div>\n";
}

namespace {

}  // namespace

// Every refusal of the page above its forms, each linked to its field: the
// first thing read and, through autofocus, where the keyboard is.
std::string refusalSummary(std::initializer_list<PageForm> forms) {
  std::string items;
  size_t count = 0;
  for (const PageForm& form : forms) {
    for (const Refusal& refusal : form.state.refusals) {
      ++count;
      // A link needs a target. A refusal of a name the form does not show, such as an unknown
      // field, is listed as words alone.
      bool shown = false;
      for (const FormField& field : form.fields) shown = shown || field.name == refusal.field;
      const std::string words = htmlEscaped(refusalWords(refusal));
      items += shown ? "<li><a href=\"#" + fieldId(form.id, refusal.field) + "\">" + words + "</a></li>\n"
                     : "<li>" + words + "</li>\n";
    }
  }
  // formPage tests for this empty result to decide whether the title starts with "Error: ", so
  // nothing at all may be returned here, not even an empty box.
  if (count == 0) return "";
  const std::string heading = count == 1 ? "One answer needs a change" : std::to_string(count) + " answers need a change";
  // A div takes the focus only when it has a tabindex; -1 allows that without making it a stop of
  // the Tab key.
  return "<div class=\"error-summary\" id=\"error-summary\" tabindex=\"-1\" autofocus "
         "aria-labelledby=\"error-summary-title\">\n<h2 id=\"error-summary-title\">" + heading + "</h2>\n<ul>\n" +
         items + "</ul>\n</div>\n";
}

namespace {

// The order the form's groups stand in, and which are folded until needed:
// the loan first, what a balloon or a what-if adds after it, the printouts' apart.
struct FormGroup {
  std::string_view section;
  // A folded group is written as a details element, which groupOpen may open; one that is not
  // folded is a plain fieldset.
  bool folded;
};
// The names are compared with the section of each form field, so they must be the same text. A
// group for which no field is found writes nothing, not even its heading.
constexpr FormGroup kScheduleGroups[] = {
    {.section = kLoanSection, .folded = false},
    {.section = kBalloonSection, .folded = true},
    {.section = kAdjustableSection, .folded = true},
    {.section = kScenarioSection, .folded = true},
    {.section = kPaymentsSection, .folded = true},
    {.section = kHomeSection, .folded = true},
    {.section = kCreditSection, .folded = true},
    {.section = kBorrowerSection, .folded = true},
    {.section = kPrintoutSection, .folded = true},
    {.section = kArithmeticSection, .folded = true},
};

bool isGroupKnown(std::string_view section) {
  for (const FormGroup& group : kScheduleGroups) {
    if (group.section == section) return true;
  }
  return false;
}

// A folded group opens when one of its fields is given or refused, and
// the balloon's or the adjustable rate's when the loan is of that kind.
bool groupOpen(std::string_view section, const FormState& state) {
  // The kind is looked at before the fields, so choosing a balloon opens its group while the
  // group's own fields are still blank.
  const std::string* kind = givenValue(state.given, "kind");
  if (kind && ((section == kBalloonSection && *kind == "balloon") ||
               (section == kAdjustableSection && *kind == "adjustable"))) {
    return true;
  }
  for (const FormField& field : scheduleFormFields()) {
    if (field.section != section) continue;
    const std::string* value = givenValue(state.given, field.name);
    // A blank value does not count as given: a browser sends the blank text fields of a form too,
    // and counting them would open groups nobody has filled in.
    if ((value && !value->empty()) || refusalOf(state, field.name)) return true;
  }
  return false;
}

std::string groupHtml(std::string_view section, bool folded, const FormState& state) {
  std::string fields;
  for (const FormField& row : scheduleFormFields()) {
    // A field whose section is missing from kScheduleGroups is shown with the loan's fields, so a
    // new section still reaches the form before it has a group of its own.
    if (row.section == section || (section == kLoanSection && !isGroupKnown(row.section))) {
      // This prefix must be the id that formPage gives the schedule form, or the links of the
      // refusal summary would miss the fields. The calculator's "p" is tied in the same way.
      fields += fieldHtml("s", row, state);
    }
  }
  if (fields.empty()) return "";
  if (!folded) return "<fieldset><legend>" + htmlEscaped(section) + "</legend>\n" + fields + "</fieldset>\n";
  // Fields in a closed details element still belong to the form and are sent with it. The legend
  // repeats the summary's words to name the fieldset.
  return std::string("<details class=\"group\"") + (groupOpen(section, state) ? " open" : "") + "><summary>" +
         htmlEscaped(section) + "</summary>\n<fieldset><legend class=\"hidden-legend\">" + htmlEscaped(section) +
         "</legend>\n" + fields + "</fieldset>\n</details>\n";
}

// The form is sent with GET, so the address of the result holds the fields, and the result page
// can pass them on to its images and downloads.
std::string scheduleForm(const FormState& state) {
  std::string html = "<form method=\"get\" action=\"/schedule\" id=\"schedule-form\">\n<h2>A schedule</h2>\n";
  for (const FormGroup& group : kScheduleGroups) html += groupHtml(group.section, group.folded, state);
  return html + "<button type=\"submit\">Show the schedule</button>\n</form>\n";
}

// `heading` is joined in as it stands; both callers pass fixed words.
std::string calculatorForm(const FormState& state, std::string_view heading) {
  std::string html = "<form method=\"get\" action=\"/payment\" id=\"payment-form\">\n<h2>" + std::string(heading) +
                     "</h2>\n";
  for (const FormField& row : paymentFormFields()) html += fieldHtml("p", row, state);
  return html + "<button type=\"submit\">Work out the payment</button>\n</form>\n";
}

}  // namespace

// A table in a region of its own that scrolls sideways when the screen is
// narrower than the table: focusable and named, so a keyboard can scroll it.
std::string tableHtml(const ReportTable& table, const std::string& id, bool caption) {
  // The region takes its name from the caption's id when there is a caption, and otherwise carries
  // the table's title itself, so the title must be set in both cases.
  const std::string named = id + "-caption";
  std::string html = "<div class=\"scroll\" role=\"region\" tabindex=\"0\" " +
                     (caption ? "aria-labelledby=\"" + named + "\">" : "aria-label=\"" + htmlEscaped(table.title) + "\">");
  html += "<table id=\"" + id + "-table\">";
  html += caption ? "<caption id=\"" + named + "\">" + htmlEscaped(table.title) + "</caption>" : "";
  html += "<thead><tr>";
  for (const ReportColumn& column : table.columns) {
    html += std::string("<th scope=\"col\"") + (column.figures ? " class=\"num\"" : "") + ">" +
            htmlEscaped(column.heading) + "</th>";
  }
  html += "</tr></thead><tbody>\n";
  for (const std::vector<std::string>& row : table.rows) {
    html += "<tr>";
    // Stops at the shorter of the row and the headings, which keeps the index into `columns` in
    // range. A row of five texts under three columns shows three, and a shorter row simply ends
    // early.
    for (size_t i = 0; i < row.size() && i < table.columns.size(); ++i) {
      html += std::string(table.columns[i].figures ? "<td class=\"num\">" : "<td>") + htmlEscaped(row[i]) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

// HTML allows a div around each label and value in a dl, which lets the pair be styled as one.
// With no items the list is still written, empty but with its id.
std::string itemsHtml(std::span<const ReportItem> items, const std::string& id) {
  std::string html = "<dl class=\"summary\" id=\"" + id + "\">";
  for (const ReportItem& item : items) {
    html += "<div><dt>" + htmlEscaped(item.label) + "</dt><dd>" + htmlEscaped(item.value) + "</dd></div>";
  }
  return html + "</dl>\n";
}

namespace {

// The borrower's file names for what they download.
std::string downloadsHtml(const QueryFields& fields) {
  struct Download {
    const char* path;
    // Joined to the query string without encoding, so it must already have the form name=value;
    // empty when the path alone says what is wanted.
    const char* extra;
    const char* what;
    // True for the links that keep the copies field.
    bool printout;
  };
  static constexpr Download kDownloads[] = {
      {"/report.pdf", "", "The client report (PDF)", false},
      {"/schedule.csv", "", "Each payment (CSV, for a spreadsheet)", false},
      {"/schedule.csv", "by-year=1", "Each calendar year (CSV)", false},
      {"/schedule.csv", "by-loan=1", "The loan in one row (CSV)", false},
      {"/schedule.json", "", "The schedule (JSON)", false},
      {"/chart.svg", "", "The chart (SVG)", false},
      {"/schedule.pdf", "", "The office printout (PDF)", true},
      {"/schedule.txt", "", "The office printout (text)", true},
  };
  // The copies go to the printouts alone, as the command takes them for those.
  QueryFields withoutCopies;
  for (const auto& field : fields) {
    if (field.first != "copies") withoutCopies.push_back(field);
  }
  // From amount=100000 and copies=2 the printouts get "amount=100000&copies=2" and the other links
  // "amount=100000".
  const std::string printoutQuery = queryString(fields);
  const std::string otherQuery = queryString(withoutCopies);
  std::string html = "<h2 class=\"downloads-heading\">Downloads</h2>\n<ul class=\"downloads\">\n";
  for (const Download& download : kDownloads) {
    const std::string& query = download.printout ? printoutQuery : otherQuery;
    std::string href = std::string(download.path) + "?" + query;
    // The "&" is needed only after a query that holds something: "?amount=100000&by-year=1", but
    // "?by-year=1" when no field was given.
    if (*download.extra != '\0') href += std::string(query.empty() ? "" : "&") + download.extra;
    // Escaped once the address is complete, because the "&" between its fields must be a reference
    // inside an attribute. The browser turns it back before it follows the link.
    html += "<li><a href=\"" + htmlEscaped(href) + "\">" + download.what + "</a></li>\n";
  }
  return html + "</ul>\n";
}

// The first item as the headline, the others below it.
std::string answerHtml(std::span<const ReportItem> items, const std::string& id) {
  // Both front() and subspan(1) below need at least one item.
  if (items.empty()) return "";
  return "<p class=\"headline\" id=\"" + id + "-headline\"><span class=\"headline-label\">" +
         htmlEscaped(items.front().label) + "</span> <span class=\"headline-figure\">" +
         htmlEscaped(items.front().value) + "</span></p>\n" + itemsHtml(items.subspan(1), id);
}

// The loan as agreed beside the scenario; on a phone each row stacks, its
// figures named by their column.
std::string comparisonHtml(const ScheduleFigures& figures) {
  // Each of these words serves twice, as the column's heading and as the data-label of its cells,
  // so a stacked row uses the same name as the full table.
  constexpr const char* kWith = "With what you pay more";
  constexpr const char* kAgreed = "As agreed";
  std::string html = "<table class=\"comparison\" id=\"summary\"><caption>Beside the loan as agreed</caption>"
                     "<thead><tr><td></td><th scope=\"col\" class=\"num\">" +
                     std::string(kWith) + "</th><th scope=\"col\" class=\"num\">" + kAgreed + "</th></tr></thead><tbody>\n";
  for (size_t i = 0; i < figures.summary.size(); ++i) {
    const ReportItem& item = figures.summary[i];
    // The two lists are paired by position, so they must hold the same items in the same order.
    // Where `agreed` is the shorter one, the cell stays blank.
    const std::string agreed = i < figures.agreed.size() ? figures.agreed[i].value : "";
    html += "<tr><th scope=\"row\">" + htmlEscaped(item.label) + "</th><td class=\"num\" data-label=\"" + kWith +
            "\">" + htmlEscaped(item.value) + "</td><td class=\"num\" data-label=\"" + kAgreed + "\">" +
            htmlEscaped(agreed) + "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

std::string summaryHtml(const ScheduleFigures& figures) {
  // An empty `agreed` means there is nothing to compare, and the headline is the first item of the
  // summary. Otherwise the headline is the first item of what is saved, and the whole summary
  // moves into the comparison table, which then has the id "summary".
  if (figures.agreed.empty()) return "<section id=\"answer\">\n" + answerHtml(figures.summary, "summary") + "</section>\n";
  return "<section id=\"answer\">\n" + answerHtml(figures.saved, "saved") + comparisonHtml(figures) + "</section>\n";
}

std::string chartHtml(const std::string& query, const ChartSeries& chart) {
  // `query` arrives encoded for an address but not escaped for HTML. The images take nothing else
  // from this page: each is asked for on its own with the same fields.
  const std::string escaped = htmlEscaped(query);
  // A phone gets the chart drawn for its width, so its labels read at its size.
  return "<section id=\"chart-section\">\n<h2>The chart</h2>\n<picture><source media=\"(max-width: 40rem)\" srcset=\"/chart-narrow.svg?" +
         escaped + "\" width=\"360\" height=\"560\"><img class=\"chart\" id=\"chart\" src=\"/chart.svg?" + escaped +
         "\" width=\"720\" height=\"440\" alt=\"" + htmlEscaped(chartTitleOf(chart)) + "\"></picture>\n</section>\n";
}

// A loan that changes: each step of its rate and payment, the highest
// payment it can come to, and where its payments fall short of their
// interest; nothing for any other loan.
std::string changesSectionHtml(const ScheduleFigures& figures) {
  // The table of changes decides for the whole section: without a row in it, the shortfall and the
  // highest payment are not written either.
  if (figures.changes.rows.empty()) return "";
  std::string html = "<section id=\"changes\">\n<h2>Rate and payment changes</h2>\n";
  if (!figures.shortfall.empty()) {
    html += "<p class=\"notice\" role=\"alert\" id=\"shortfall\">" + htmlEscaped(figures.shortfall) + "</p>\n";
  }
  // No caption, since the heading above already names the table on screen; the region still gets
  // the table's title as its label.
  html += tableHtml(figures.changes, "changes", false) + "<h2>The highest payment</h2>\n" + itemsHtml(figures.highest, "highest");
  if (!figures.highestWords.empty()) html += "<p>" + htmlEscaped(figures.highestWords) + "</p>\n";
  return html + "</section>\n";
}

}  // namespace

std::string formPage(const FormState& schedule, const FormState& calculator) {
  // Built before the title, which depends on whether it is empty. A PageForm refers to its
  // FormState without copying it, so the list is meant for this one call.
  const std::string summary =
      refusalSummary({{"s", schedule, scheduleFormFields()}, {"p", calculator, paymentFormFields()}});
  const std::string title = std::string(summary.empty() ? "" : "Error: ") + "QUORVALEX mortgage schedules";
  return pageOf(title, "<h1>Mortgage schedules</h1>\n<nav><a href=\"/compare\">Offers side by side</a></nav>\n" + summary + scheduleForm(schedule) +
                           calculatorForm(calculator, "The monthly payment alone"));
}

std::string paymentPage(const std::optional<std::string>& payment, const QueryFields& fields) {
  std::string body = "<h1>The monthly payment</h1>\n<nav><a href=\"/\">A whole schedule</a></nav>\n<section id=\"answer\">\n";
  if (payment) {
    body += "<p class=\"headline\"><span class=\"headline-label\">Payment</span> <output class=\"headline-figure\" "
            "id=\"payment\">" + htmlEscaped(dollarTextOf(*payment)) + "</output></p>\n";
  } else {
    body += "<p class=\"notice\" id=\"payment\">" + htmlEscaped(std::string(kNotComputable)) + "</p>\n";
  }
  std::vector<ReportItem> terms;
  // Goes through the form's rows, not the request's fields, which gives each term its label and a
  // fixed order whatever order the request had. Blank terms are left out.
  for (const FormField& field : paymentFormFields()) {
    const std::string* value = givenValue(fields, field.name);
    if (value && !value->empty()) terms.push_back({std::string(field.label), *value});
  }
  // The calculator gets the same fields with an empty list of refusals, so it comes back filled in
  // and unmarked.
  body += itemsHtml(terms, "terms") + "</section>\n" + calculatorForm({fields, {}}, "Change the terms");
  return pageOf(payment ? "Monthly payment " + dollarTextOf(*payment) : "The monthly payment", body);
}

std::string schedulePage(const ScheduleJob& job, const ComputedLoan& loan, const QueryFields& fields) {
  const std::string query = queryString(fields);
  // The summary, the tables and the chart's description are all read from this one object, so they
  // agree with each other.
  const ScheduleFigures figures = scheduleFiguresOf(loan);
  const ScheduleAddress& address = job.loan.address;
  const std::string title =
      address.scheduleName.empty() ? "Mortgage schedule" : "Mortgage schedule for " + address.scheduleName;
  // The parts are joined in the order they are read, and one that does not apply adds an empty
  // string. The link back carries the query, from which the form page fills in its fields again.
  std::string body = "<h1>" + htmlEscaped(title) + "</h1>\n<nav><a href=\"/?" + htmlEscaped(query) +
                     "\">Change the terms</a></nav>\n" + summaryHtml(figures) +
                     "<section id=\"terms-section\">\n<h2>Terms of the loan</h2>\n" + itemsHtml(figures.terms, "terms") +
                     "</section>\n" + changesSectionHtml(figures) +
                     (figures.wholePayment ? wholePaymentSectionHtml(*figures.wholePayment) : "") +
                     (figures.costOfCredit ? creditSectionHtml(*figures.costOfCredit) : "") +
                     chartHtml(query, figures.chart) + "<section id=\"years\">\n" +
                     tableHtml(figures.years, "years", true) +
                     (figures.yearParts.rows.empty() ? "" : tableHtml(figures.yearParts, "year-parts", true)) +
                     "</section>\n<section id=\"months\">\n"
                     "<h2>Month by month</h2>\n";
  // One folded table for each row of the year table. The row's first cell is the key by which
  // paymentsOfYear picks the months, so a row must have at least one cell.
  for (const std::vector<std::string>& year : figures.years.rows) {
    const ReportTable months = paymentsOfYear(figures.payments, year.front());
    // The year is read from the first of the months found; the test for none comes first because
    // front() needs a row.
    const std::string shown = months.rows.empty() ? "" : months.rows.front()[kPaymentYearColumn];
    // The months' table is named by its year, as its summary shows.
    ReportTable named = months;
    named.title = "Month by month, " + shown;
    // The year keeps the ids of these tables apart: 2031 gives "months-2031-table".
    body += "<details><summary>" + htmlEscaped(shown) + "</summary>\n" +
            tableHtml(named, "months-" + shown, false) + "</details>\n";
  }
  // Takes the fields rather than the finished query, because some of the links must drop one of
  // them.
  body += "</section>\n<section id=\"downloads\">\n" + downloadsHtml(fields) + "</section>\n";
  return pageOf(title, body);
}

}  // namespace qx
