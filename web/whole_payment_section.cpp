/*
 * Builds the HTML for the whole payment from a ReportBreakdown: headline, optional subline,
 * stacked SVG bar, parts table and optional notes, joined in that order. The bar reads
 * breakdown.shares while the table reads breakdown.parts, and the two are tied only by position:
 * index i picks the fill in both, so shares and rows must stay in the same order. Text from the
 * breakdown is escaped here before it enters the markup.
 */
#include "web/whole_payment_section.h"

#include <iterator>
#include <cmath>
#include <cstdio>

#include "chart/chart_layout.h"
#include "export/figure_text.h"
#include "web/cost_routes.h"
#include "web/pages.h"

namespace qx {
namespace {

// The fill of each part in the bar and beside its row, as the client
// report has it; drawn as SVG attributes, which the page's style policy allows.
std::string fillOf(size_t part) {
  // The modulo wraps the index, so parts beyond the palette's end reuse its colours instead of
  // reading past the array.
  const ChartColour fill = ChartPalette::kParts[part % std::size(ChartPalette::kParts)];
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", fill.red, fill.green, fill.blue);
  return text;
}

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// The part's fill before its label's first word, the two kept on one line.
std::string withSwatch(size_t part, const std::string& label) {
  // The label arrives already escaped and goes out as is. With no space in it, substr(0, npos)
  // puts the whole label inside the span and nothing follows.
  const size_t space = label.find(' ');
  return std::string("<span class=\"swatch\"><svg width=\"12\" height=\"12\" aria-hidden=\"true\">"
                     "<rect width=\"12\" height=\"12\" fill=\"") +
         fillOf(part) + "\"/></svg> " + label.substr(0, space) + "</span>" +
         (space == std::string::npos ? "" : label.substr(space));
}

// The parts side by side, each as wide as its share of the total.
std::string barHtml(const ReportBreakdown& breakdown) {
  double total = 0;
  for (const ReportShare& share : breakdown.shares) total += share.dollars > 0 ? share.dollars : 0;
  // With no positive share there is no bar, which also keeps the division below from having a zero
  // divisor.
  if (total <= 0) return "";
  std::string label = "The parts of " + breakdown.headline + ":";
  std::string rects;
  double x = 0;
  for (size_t i = 0; i < breakdown.shares.size(); ++i) {
    const ReportShare& share = breakdown.shares[i];
    // Skipped shares still use up their index, so the later parts keep the fill of their table
    // row.
    if (share.dollars <= 0) continue;
    // Widths are in viewBox units, 1000 for the total: shares of 1500 and 500 give 750.00 at x 0
    // and 250.00 at x 750.
    const double width = share.dollars / total * 1000;
    rects += "<rect x=\"" + number(x) + "\" y=\"0\" width=\"" + number(width) + "\" height=\"28\" fill=\"" +
             fillOf(i) + "\"/>";
    // Rounds to the nearest cent, as a cast would drop the fraction and could lose a cent.
    label += " " + share.label + " " + dollarText(Cents{std::llround(share.dollars * 100)}) +
             (i + 1 < breakdown.shares.size() ? "," : "");
    x += width;
  }
  return "<svg id=\"whole-payment-bar\" viewBox=\"0 0 1000 28\" width=\"100%\" height=\"28\" "
         "preserveAspectRatio=\"none\" role=\"img\" aria-label=\"" +
         htmlEscaped(label) + "\">" + rects + "</svg>\n";
}

std::string partsTableHtml(const ReportTable& parts) {
  std::string html = "<div class=\"scroll\"><table id=\"whole-payment-parts\"><thead><tr>";
  for (const ReportColumn& column : parts.columns) {
    html += std::string("<th scope=\"col\"") + (column.figures ? " class=\"num\"" : "") + ">" +
            htmlEscaped(column.heading) + "</th>";
  }
  html += "</tr></thead><tbody>\n";
  for (size_t row = 0; row < parts.rows.size(); ++row) {
    const std::vector<std::string>& cells = parts.rows[row];
    // The last row is taken as the total: its cells are bold and its heading gets no swatch.
    const bool total = row + 1 == parts.rows.size();
    html += "<tr>";
    // Cells beyond the last column heading are dropped, and a short row just ends early.
    for (size_t i = 0; i < cells.size() && i < parts.columns.size(); ++i) {
      const std::string text = htmlEscaped(cells[i]);
      if (i == 0) {
        html += "<th scope=\"row\">" + (total ? "<strong>" + text + "</strong>" : withSwatch(row, text)) + "</th>";
      } else {
        html += "<td class=\"num\">" + (total ? "<strong>" + text + "</strong>" : text) + "</td>";
      }
    }
    html += "</tr>\n";
  }
  return html + "</tbody></table></div>\n";
}

}  // namespace

std::string wholePaymentSectionHtml(const ReportBreakdown& breakdown) {
  std::string html = std::string("<section id=\"whole-payment\">\n") + "<h2>" + htmlEscaped(breakdown.title) + "</h2>\n" +
                     "<p class=\"headline-figure\" id=\"whole-payment-total\">" + htmlEscaped(breakdown.headline) + "</p>\n";
  if (!breakdown.subline.empty()) {
    html += "<p id=\"whole-payment-change\">" + htmlEscaped(breakdown.subline) + "</p>\n";
  }
  html += barHtml(breakdown) + partsTableHtml(breakdown.parts);
  if (!breakdown.notes.empty()) {
    html += "<ul id=\"whole-payment-notes\">";
    for (const std::string& note : breakdown.notes) html += "<li>" + htmlEscaped(note) + "</li>";
    html += "</ul>\n";
  }
  return html + "</section>\n";
}

}  // namespace qx
