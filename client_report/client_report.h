#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_series.h"
#include "chart/cost_chart.h"
#include "status/status.h"

namespace qx {

// A label and its figure or words, as written.
struct ReportItem {
  std::string label;
  std::string value;
};

struct ReportColumn {
  std::string heading;
  double width = 1;      // a share of the page's width
  bool figures = false;  // right-aligned in tabular digits
};

// A table set on as many pages as it takes, its header row on each.
struct ReportTable {
  std::string title;
  std::vector<ReportColumn> columns;
  std::vector<std::vector<std::string>> rows;  // a cell per column
};

// One part of a figure, for a bar of its parts.
struct ReportShare {
  std::string label;
  double dollars = 0;
};

// A figure shown large with what it is made of, and notes under it: the
// whole monthly payment on page 1.
struct ReportBreakdown {
  std::string title;     // "The whole monthly payment"
  std::string headline;  // "$1,199.13 a month"
  std::string subline;   // how it changes, or empty
  std::vector<ReportShare> shares;  // the headline's parts, for a bar
  ReportTable parts;                // a row per part
  std::vector<std::string> notes;
};

// A figure named, with a line of what it means.
struct ReportFigure {
  std::string label;
  std::string value;
  std::string meaning;
};

// Figures that each need their meaning beside them, with notes after:
// the cost of credit.
struct ReportFigures {
  std::string title;  // "The cost of credit"
  std::string intro;  // what they are of ("the loan as agreed, closing on ...")
  std::vector<ReportFigure> figures;
  std::vector<std::string> notes;
};

// The client report as texts ready to set: the report itself computes and
// formats no figure, so they are the ones the other formats write.
struct ClientReport {
  std::string documentTitle;
  std::string creationDate;            // ISO 8601, "2026-12-20T00:00:00", so a report is made the same twice
  std::vector<std::string> borrower;   // name and address lines; empty ones are left out
  std::string date;                    // as the printout shows it
  std::vector<ReportItem> terms;
  std::vector<ReportItem> summary;
  ChartSeries chart;
  std::vector<ReportTable> tables;     // each from a page of its own
  // The whole monthly payment, on page 1 under the summary; none without
  // the home's answers.
  std::optional<ReportBreakdown> breakdown;
  // The cost of credit, on a page of its own after page 1; none without
  // the closing's answers.
  std::optional<ReportFigures> costOfCredit;
};

// Where the PDF's bytes go as cairo makes them.
using ReportBytes = std::function<void(std::string_view)>;

// Sets the report as a US Letter PDF: page 1 the borrower, the date, the
// terms, the summary and the chart (on page 2 alone where page 1 has no
// room for half of it); then each table; "Page n of m" at the foot of each
// page. Text is laid out by Pango in a proportional font.
Status writeClientReport(const ClientReport& report, const ReportBytes& bytes);

// Offers of a loan side by side on one page for the borrower: the table
// of their columns, the chart of what each has cost to date, the notes.
struct OfferSheet {
  std::string documentTitle;
  std::string creationDate;           // as ClientReport's
  std::vector<std::string> borrower;  // name and address lines
  std::string date;
  ReportTable table;
  CostChartSeries chart;
  std::vector<std::string> notes;
};

// Sets the sheet as a one-page US Letter PDF.
Status writeOfferSheet(const OfferSheet& sheet, const ReportBytes& bytes);

}  // namespace qx
