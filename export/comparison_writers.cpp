/*
 * Writes a set of loan offers set side by side as printed text, CSV, JSON, a PDF sheet or an SVG
 * cost chart. writeComparison picks the branch: text, CSV and JSON are built whole in memory and
 * written in one call, while the PDF's bytes go to the output through a callback as they are
 * drawn. Offers are indexed from 0 inside but numbered from 1 for the reader, in text, CSV and
 * JSON alike. CSV and JSON take the break-even word and the APR from the same helpers, so the two
 * agree. The output is closed once, at the end of writeComparison.
 */
#include "export/comparison_writers.h"

#include <algorithm>

#include "drawings/drawings.h"
#include "export/figure_text.h"
#include "export/json_object.h"
#include "export/schedule_figures.h"
#include "export/schedule_writers.h"
#include "export/whole_payment_figures.h"
#include "report/credit_lines.h"
#include "report/printed_text.h"
#include "text/number_text.h"

namespace qx {
namespace {

// Each offer adds a blank and its column to the label's width, so four offers make a table 27 + 4
// x 13 = 79 characters wide.
constexpr size_t kTextLabelWidth = 27;
constexpr size_t kTextColumnWidth = 12;

std::string titleOf(const OfferComparison& comparison) {
  const std::string& name = comparison.borrower.scheduleName;
  return name.empty() ? "Offers side by side" : "Offers side by side for " + name;
}

// The table in columns, the offers named above it by number, the notes
// wrapped under it.
std::string comparisonText(const OfferComparison& comparison, const CalendarDate& date) {
  std::vector<std::string> lines;
  std::string heading;
  appendLeft(heading, titleOf(comparison), 62);
  heading += " DATE: " + dateText(date);
  lines.push_back(heading);
  lines.emplace_back();
  for (size_t i = 0; i < comparison.offers.size(); ++i) {
    lines.push_back("  " + std::to_string(i + 1) + "  " + comparison.offers[i].label);
  }
  lines.emplace_back();
  const ReportTable table = offerTableOf(comparison);
  std::string numbers;
  // The empty label cell moves the numbers over the figures: offer 1's number ends at character 27
  // + 1 + 12 = 40, as its figures do below.
  appendLeft(numbers, "", kTextLabelWidth);
  for (size_t i = 0; i < comparison.offers.size(); ++i) {
    numbers += ' ';
    appendRight(numbers, std::to_string(i + 1), kTextColumnWidth);
  }
  lines.push_back(numbers);
  // Cell 0 of a row is its label and cell i belongs to offer i, in the order numbered above. A row
  // must have at least its label, since front() on an empty one is undefined.
  for (const std::vector<std::string>& row : table.rows) {
    std::string line;
    appendLeft(line, row.front(), kTextLabelWidth);
    for (size_t i = 1; i < row.size(); ++i) {
      line += ' ';
      appendRight(line, row[i], kTextColumnWidth);
    }
    lines.push_back(line);
  }
  lines.emplace_back();
  for (const std::string& note : offerNotesOf(comparison)) {
    for (std::string& line : wrappedLines(note)) lines.push_back(std::move(line));
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The order of the tests matters. The offer with the least up front is the one the others are
// measured against, so it is named before its own break-even fields are looked at;
// "no_more_up_front" is what remains when there is neither a payment nor a "never".
std::string breakEvenKey(const OfferComparison& comparison, size_t at) {
  const OfferFigures& offer = comparison.offers[at];
  if (at == comparison.leastUpFront) return "least_up_front";
  if (offer.breaksEvenNever) return "never";
  return offer.breakEven ? "payment" : "no_more_up_front";
}

// Without an APR this is empty, which suits a CSV cell; JSON needs a value there, so offerJson
// writes null instead.
std::string aprFigure(const OfferFigures& offer) {
  return offer.apr ? exactText(disclosedPercent(*offer.apr)) : "";
}

std::string comparisonCsv(const OfferComparison& comparison) {
  std::string text = std::string(kOfferColumns) + "\r\n";
  for (size_t i = 0; i < comparison.offers.size(); ++i) {
    const OfferFigures& offer = comparison.offers[i];
    const PaymentParts& first = offer.firstPayment;
    // The cells go by position and must keep the order of kOfferColumns, so a new column is added
    // in both places. The label is free text and goes through csvField; the rest are figures,
    // months and fixed words. The last two cells stay empty, not left out, when there is no
    // break-even payment.
    const std::vector<std::string> cells = {
        std::to_string(i + 1), csvField(offer.label), exactText(offer.rate), exactText(offer.years),
        exactText(offer.points), figureText(offer.fees), figureText(first.total()),
        figureText(first.principalAndInterest), figureText(first.propertyTax), figureText(first.insurance),
        figureText(first.hoa), figureText(first.mortgageInsurance), aprFigure(offer), figureText(offer.atClosing),
        figureText(offer.prepaidInterest), figureText(offer.fiveYearTotalPaid),
        figureText(offer.fiveYearPrincipalPaid), figureText(offer.totalInterest),
        exactText(offer.totalInterestPercent), breakEvenKey(comparison, i),
        offer.breakEven ? std::to_string(*offer.breakEven) : "",
        offer.breakEven ? monthText(monthOfPayment(*offer.breakEven, comparison.firstPayment)) : ""};
    for (size_t cell = 0; cell < cells.size(); ++cell) text += (cell == 0 ? "" : ",") + cells[cell];
    text += "\r\n";
  }
  return text;
}

// What each offer has cost by the end of each of its calendar years.
std::string paidByYear(const OfferFigures& offer, PaymentMonth first) {
  std::vector<std::string> years;
  for (size_t k = 1; k <= offer.paidToDate.size(); ++k) {
    const PaymentMonth month = monthOfPayment(static_cast<int>(k), first);
    // A year is closed by its December or by the last payment. Twelve payments from October 2026
    // give two entries: 2026 at k = 3 and 2027 at k = 12, in September. A last payment in December
    // meets both conditions but is still written once.
    if (month.month != 12 && k != offer.paidToDate.size()) continue;
    // The figure is the running total since the first payment, not the year's own share.
    years.push_back(JsonObject()
                        .number("year", std::to_string(month.year))
                        .number("paid_to_date", figureText(offer.paidToDate[k - 1]))
                        .done());
  }
  return jsonArray(years);
}

std::string offerJson(const OfferComparison& comparison, size_t at) {
  const OfferFigures& offer = comparison.offers[at];
  JsonObject object;
  // number() is given figures already put into text, so their decimals are settled by exactText
  // and figureText.
  object.number("offer", std::to_string(at + 1))
      .string("label", offer.label)
      .number("rate", exactText(offer.rate))
      .number("years", exactText(offer.years))
      .number("points", exactText(offer.points))
      .number("fees", figureText(offer.fees))
      .raw("monthly_payment", partsJson(offer.firstPayment))
      .number("apr", offer.apr ? aprFigure(offer) : "null")
      .number("points_and_fees", figureText(offer.atClosing))
      .number("prepaid_interest", figureText(offer.prepaidInterest))
      .raw("in_5_years", JsonObject()
                             .number("total_paid", figureText(offer.fiveYearTotalPaid))
                             .number("principal_paid", figureText(offer.fiveYearPrincipalPaid))
                             .done())
      .number("total_interest", figureText(offer.totalInterest))
      .number("total_interest_percent", exactText(offer.totalInterestPercent))
      .string("break_even", breakEvenKey(comparison, at));
  if (offer.breakEven) {
    object.number("break_even_payment", std::to_string(*offer.breakEven))
        .string("break_even_month", monthText(monthOfPayment(*offer.breakEven, comparison.firstPayment)));
  } else {
    // Both keys are written even without a break-even payment, so a reader finds the same keys in
    // every offer.
    object.null("break_even_payment").null("break_even_month");
  }
  return object.raw("paid_to_date_by_year", paidByYear(offer, comparison.firstPayment)).done();
}

std::string comparisonJson(const OfferComparison& comparison) {
  std::vector<std::string> offers;
  for (size_t i = 0; i < comparison.offers.size(); ++i) offers.push_back(offerJson(comparison, i));
  return JsonObject()
             .string("borrower", comparison.borrower.scheduleName)
             .number("least_up_front", std::to_string(comparison.leastUpFront + 1))
             .raw("offers", jsonArray(offers))
             .done() +
         "\n";
}

Status comparisonPdf(const OfferComparison& comparison, const CalendarDate& date, ByteOutput& output) {
  OfferSheet sheet{.documentTitle = titleOf(comparison),
                   .creationDate = documentDate(date),
                   .borrower = {},
                   .date = dateInWords(date),
                   .table = offerTableOf(comparison),
                   .chart = costChartOf(comparison),
                   .notes = offerNotesOf(comparison)};
  // Only the address lines go here, empty ones skipped so they leave no gap; the borrower's name
  // is already in the title.
  for (const std::string* line : {&comparison.borrower.streetAddress, &comparison.borrower.cityStateZip}) {
    if (!line->empty()) sheet.borrower.push_back(*line);
  }
  return drawnOfferSheet(sheet, [&](std::string_view bytes) { output.write(bytes); });
}

}  // namespace

// The name must match a row exactly; an unknown one gives nullopt, which the caller has to check
// before using the row's format.
std::optional<ComparisonFormatRow> comparisonFormatNamed(std::string_view name) {
  for (const ComparisonFormatRow& row : kComparisonFormats) {
    if (row.name == name) return row;
  }
  return std::nullopt;
}

Status writeComparison(const OfferComparison& comparison, ComparisonFormat format, const CalendarDate& date,
                       ByteOutput& output) {
  Status made;
  switch (format) {
    case ComparisonFormat::text:
      output.write(comparisonText(comparison, date));
      break;
    case ComparisonFormat::csv:
      output.write(comparisonCsv(comparison));
      break;
    case ComparisonFormat::json:
      output.write(comparisonJson(comparison));
      break;
    case ComparisonFormat::pdf:
      made = comparisonPdf(comparison, date, output);
      break;
    case ComparisonFormat::svg: {
      // The chart is drawn whole before anything is written, so a failed drawing leaves the output
      // without a byte of it and only its error is passed on.
      const Result<std::string> svg = drawnCostChartSvg(costChartOf(comparison));
      if (svg) {
        output.write(*svg);
      } else {
        made = svg.error();
      }
      break;
    }
    // Not a format: nothing is written and the output is just closed. With every enumerator listed
    // and no default, a compiler that checks switches can point out a format added later.
    case ComparisonFormat::count:
      break;
  }
  // close() is called whichever branch ran, even after a failed drawing, and its result is joined
  // to the drawing's, so an error on closing also reaches the caller.
  return made.keepFirst(output.close());
}

}  // namespace qx
