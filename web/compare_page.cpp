/*
 * Turns the query of the compare page into a request for a comparison, and the outcome back into
 * HTML. compareRequestOf() sorts the fields into shared answers, each offer's own and the date.
 * The caller runs the comparison, and pageRefusalOf() puts its refusals back under the names the
 * form uses. comparePage() then writes the result, if there is one, above the form filled with
 * what was given. Nothing is kept between requests: the chart and the downloads are links that
 * carry the query again.
 */
#include "web/compare_page.h"

#include <array>
#include <set>

#include "export/comparison_writers.h"
#include "web/cost_routes.h"
#include "web/pages.h"
#include "text/utf8.h"
#include "web/request_fields.h"

namespace qx {
namespace {

// The shared answers the form asks for, in the order of the field table.
constexpr std::array<LoanField, 13> kSharedFields = {
    LoanField::amount,     LoanField::years,       LoanField::firstMonth, LoanField::firstYear,
    LoanField::name,       LoanField::homePrice,   LoanField::downPayment, LoanField::homeValue,
    LoanField::propertyTax, LoanField::insurance,  LoanField::hoa,        LoanField::pmi,
    LoanField::closingDate,
};

// Each offer's own fields on the form.
struct OfferField {
  std::string_view name;
  std::string_view label;
};
// The order here is the order within each offer's fieldset. formFields() and formHtml() both go by
// the length of this table, so a row added here reaches both.
constexpr OfferField kOfferFields[] = {
    {"label", "Name of the offer"},
    {"rate", "Interest rate"},
    {"points", "Points (a percent of the loan)"},
    {"fees", "Fees that are finance charges"},
    {"years", "Years (empty for the shared)"},
    {"pmi", "Mortgage insurance, a yearly rate"},
};

constexpr std::string_view kOfferPrefix = "offer";

// "offer2-rate" as offer 2's "rate"; nothing for any other name.
std::optional<std::pair<size_t, std::string>> offerField(const std::string& name) {
  // The shortest name that fits has 8 characters: the prefix, a digit, a dash and one more, as in
  // "offer1-x". The check also keeps the two index reads below inside the name.
  if (name.size() < kOfferPrefix.size() + 3 || name.compare(0, kOfferPrefix.size(), kOfferPrefix) != 0) {
    return std::nullopt;
  }
  const char digit = name[kOfferPrefix.size()];
  // The number is a single digit, so kMostOffers must stay at 9 or below. "offer12-rate" fails at
  // the dash and is no offer's field.
  if (digit < '1' || digit > static_cast<char>('0' + kMostOffers) || name[kOfferPrefix.size() + 1] != '-') {
    return std::nullopt;
  }
  return std::pair{static_cast<size_t>(digit - '0'), name.substr(kOfferPrefix.size() + 2)};
}

// Decides which loan fields a comparison takes: those with a label that are not scenario fields.
// An unknown name arrives as an empty optional and gives false before it is dereferenced.
bool comparedField(const std::optional<LoanField>& field) {
  return field && !rowOf(*field).label.empty() && !isScenarioField(*field);
}

std::string offerName(size_t number, std::string_view field) {
  return std::string(kOfferPrefix) + std::to_string(number) + "-" + std::string(field);
}

// Every field of the form, shared and each offer's; `names` holds the
// offers' names the fields point into.
std::vector<FormField> formFields(std::vector<std::string>& names) {
  names.clear();
  // Room for every name up front, so that push_back() never moves the strings. The fields point at
  // their characters, and a short string may keep those inside the object itself, so a move would
  // leave earlier fields dangling. For the same reason `names` must outlive the fields returned.
  names.reserve(kMostOffers * std::size(kOfferFields));
  std::vector<FormField> fields;
  // Shared fields first, then offer by offer: formHtml() finds the fields by this order alone.
  for (LoanField field : kSharedFields) fields.push_back(formFieldOf(rowOf(field)));
  for (size_t number = 1; number <= kMostOffers; ++number) {
    for (const OfferField& field : kOfferFields) {
      names.push_back(offerName(number, field.name));
      fields.push_back({.name = names.back(), .label = field.label, .section = {},
                        .inputMode = field.name == "label" ? "" : "decimal"});
    }
  }
  return fields;
}

std::string formHtml(const FormState& state) {
  std::vector<std::string> names;
  const std::vector<FormField> fields = formFields(names);
  std::string html = "<form method=\"get\" action=\"/compare\" id=\"compare-form\">\n<h2>Offers of one loan</h2>\n"
                     "<fieldset><legend>The loan, the same for every offer</legend>\n";
  size_t at = 0;
  // `at` runs on through the offers' loop below. With 13 shared fields and 6 for each offer, offer
  // 1 starts at index 13 and offer 2 at 19.
  for (; at < kSharedFields.size(); ++at) html += fieldHtml("c", fields[at], state);
  html += "</fieldset>\n";
  for (size_t number = 1; number <= kMostOffers; ++number) {
    html += "<fieldset><legend>Offer " + std::to_string(number) + (number <= kLeastOffers ? "" : " (if any)") +
            "</legend>\n";
    for (size_t k = 0; k < std::size(kOfferFields); ++k) html += fieldHtml("c", fields[at++], state);
    html += "</fieldset>\n";
  }
  return refusalSummary({{"c", state, fields}}) + html + "<button type=\"submit\">Compare the offers</button>\n</form>\n";
}

std::string downloadsHtml(const QueryFields& given) {
  const std::string query = queryString(given);
  std::string html = "<h2 class=\"downloads-heading\">Downloads</h2>\n<ul class=\"downloads\">\n";
  static constexpr std::pair<ComparisonFormat, const char*> kDownloads[] = {
      {ComparisonFormat::pdf, "The offers on one page for the borrower (PDF)"},
      {ComparisonFormat::csv, "Each offer in a row (CSV)"},
      {ComparisonFormat::json, "The offers (JSON)"},
      {ComparisonFormat::text, "The offers as text"},
      {ComparisonFormat::svg, "The chart (SVG)"},
  };
  for (const auto& [format, what] : kDownloads) {
    // The row is found by the enumerator's value, so kComparisonFormats has to list the formats in
    // the order of the enum.
    const ComparisonFormatRow& row = kComparisonFormats[static_cast<size_t>(format)];
    // Path and query are escaped together because they stand inside an attribute.
    html += "<li><a href=\"" + htmlEscaped(std::string(row.webPath) + "?" + query) + "\">" + what + "</a></li>\n";
  }
  return html + "</ul>\n";
}

// A measure of an offer, or a part of one (its label indented in the table).
bool isPart(const std::string& label) { return label.rfind("  ", 0) == 0; }
// Drops the two leading spaces that mark a part; the tables give its cell the class "part"
// instead.
std::string labelOf(const std::string& label) { return htmlEscaped(isPart(label) ? label.substr(2) : label); }

// The offers as columns, for a screen wide enough.
std::string offersTableHtml(const ReportTable& table) {
  std::string html = "<div class=\"scroll offers-table\"><table id=\"offers-table\"><thead><tr><td></td>";
  // Column 0 holds the row labels, so the offers start at 1; the empty cell above stands over the
  // labels.
  for (size_t i = 1; i < table.columns.size(); ++i) {
    html += "<th scope=\"col\" class=\"num\">" + htmlEscaped(table.columns[i].heading) + "</th>";
  }
  html += "</tr></thead><tbody>\n";
  for (const std::vector<std::string>& row : table.rows) {
    html += std::string("<tr><th scope=\"row\"") + (isPart(row.front()) ? " class=\"part\"" : "") + ">" +
            labelOf(row.front()) + "</th>";
    for (size_t i = 1; i < row.size(); ++i) html += "<td class=\"num\">" + htmlEscaped(row[i]) + "</td>";
    html += "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

// The same, an offer under the other, for a phone.
std::string offerCardsHtml(const ReportTable& table) {
  std::string html = "<div class=\"offer-cards\">\n";
  for (size_t i = 1; i < table.columns.size(); ++i) {
    html += "<div class=\"offer-card\"><h3>" + htmlEscaped(table.columns[i].heading) + "</h3><dl>";
    for (const std::vector<std::string>& row : table.rows) {
      // A row shorter than the headings gives an empty value here, so each card lists every
      // measure.
      html += std::string("<dt") + (isPart(row.front()) ? " class=\"part\"" : "") + ">" + labelOf(row.front()) +
              "</dt><dd>" + htmlEscaped(i < row.size() ? row[i] : "") + "</dd>";
    }
    html += "</dl></div>\n";
  }
  return html + "</div>\n";
}

std::string resultHtml(const QueryFields& given, const OfferComparison& comparison) {
  const ReportTable table = offerTableOf(comparison);
  std::string html = "<section id=\"offers\">\n<h2>" + htmlEscaped(table.title) + "</h2>\n";
  html += offersTableHtml(table) + offerCardsHtml(table);
  // The browser fetches the chart with a request of its own, which works the comparison out again
  // from the same fields.
  html += "<img class=\"chart\" id=\"cost-chart\" src=\"/compare.svg?" + htmlEscaped(queryString(given)) +
          "\" width=\"720\" height=\"400\" alt=\"What each offer has cost to date, year by year\">\n<ul id=\"offer-notes\">";
  for (const std::string& note : offerNotesOf(comparison)) html += "<li>" + htmlEscaped(note) + "</li>";
  return html + "</ul>\n" + downloadsHtml(given) + "</section>\n";
}

}  // namespace

// Tries each name as an offer's field, then as "date", then as a shared field. Refusals are
// gathered over the whole query, and a single one means that no request is returned.
Result<CompareRequest, Refusals> compareRequestOf(const QueryFields& fields) {
  CompareRequest request;
  Refusals refusals;
  std::array<std::optional<OfferAnswers>, kMostOffers> offers;
  std::set<std::string> seen;
  for (const auto& [name, value] : fields) {
    // Names are recorded before their values are looked at, so a repeated field is refused even
    // when one of the two is empty.
    if (!seen.insert(name).second) {
      refusals.push_back(Refusal{name, "", "given twice"});
      continue;
    }
    if (const auto offer = offerField(name)) {
      const auto& [number, field] = *offer;
      const std::optional<LoanField> loanField = loanFieldNamed(field);
      // "label" is no loan answer and is let through first. For any other name the check ensures
      // that `loanField` holds a value when it is dereferenced below.
      if (field != "label" && !comparedField(loanField)) {
        refusals.push_back(Refusal{shownInMessage(name), "", "unknown field"});
        continue;
      }
      // An empty field does not bring an offer into being: a form sent with offers 3 and 4 blank
      // asks for two offers.
      if (value.empty()) continue;
      std::optional<OfferAnswers>& answers = offers[number - 1];
      if (!answers) answers.emplace();
      if (field == "label") {
        answers->label = value;
      } else {
        answers->answers[*loanField] = value;
      }
      continue;
    }
    if (name == "date") {
      if (!value.empty()) request.date = value;
      continue;
    }
    const std::optional<LoanField> field = loanFieldNamed(name);
    if (!comparedField(field)) {
      refusals.push_back(Refusal{shownInMessage(name), "", "unknown field"});
      continue;
    }
    if (!value.empty()) request.common[*field] = value;
  }
  if (!refusals.empty()) return refusals;
  // Closes the gaps while keeping the numbers: with only offers 1 and 3 filled in, `offers` has
  // two entries and `numbers` is {1, 3}.
  for (size_t i = 0; i < offers.size(); ++i) {
    if (!offers[i]) continue;
    request.offers.push_back(std::move(*offers[i]));
    request.numbers.push_back(i + 1);
  }
  return request;
}

Refusal pageRefusalOf(const OfferRefusal& refusal, const CompareRequest& request) {
  Refusal shown = refusal.refusal;
  // `offer` counts from 1 among the offers given, not by the form's numbers. With `numbers` {1,
  // 3}, a refusal of offer 2's "rate" belongs at "offer3-rate".
  if (refusal.ownAnswer) shown.field = offerName(request.numbers[refusal.offer - 1], shown.field);
  return shown;
}

// A null `comparison` gives the form without results. Any refusal also puts "Error: " at the front
// of the page's title.
std::string comparePage(const QueryFields& given, const Refusals& refusals, const OfferComparison* comparison) {
  std::string body = "<h1>Offers side by side</h1>\n<nav><a href=\"/\">A schedule</a></nav>\n";
  if (comparison != nullptr) body += resultHtml(given, *comparison);
  body += formHtml({given, refusals});
  return pageOf(std::string(refusals.empty() ? "" : "Error: ") + "QUORVALEX offers side by side", body);
}

}  // namespace qx
