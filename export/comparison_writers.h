#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "date/calendar_date.h"
#include "export/byte_output.h"
#include "export/offer_comparison.h"
#include "status/status.h"

namespace qx {

// The formats offers side by side are written in: the command's --format
// and the page's downloads read this table.
enum class ComparisonFormat { text, csv, json, pdf, svg, count };

struct ComparisonFormatRow {
  ComparisonFormat format = ComparisonFormat::count;
  std::string_view name;         // as --format gives it
  std::string_view fileEnding;   // the -o name ending that picks it
  bool binary = false;           // not written to a terminal
  std::string_view webPath;      // its download on the page of offers
  std::string_view contentType;  // of that download
};

inline constexpr std::array<ComparisonFormatRow, static_cast<size_t>(ComparisonFormat::count)> kComparisonFormats = {{
    {.format = ComparisonFormat::text, .name = "text", .fileEnding = "txt", .webPath = "/compare.txt",
     .contentType = "text/plain; charset=utf-8"},
    {.format = ComparisonFormat::csv, .name = "csv", .fileEnding = "csv", .webPath = "/compare.csv",
     .contentType = "text/csv; charset=utf-8"},
    {.format = ComparisonFormat::json, .name = "json", .fileEnding = "json", .webPath = "/compare.json",
     .contentType = "application/json"},
    {.format = ComparisonFormat::pdf, .name = "pdf", .fileEnding = "pdf", .binary = true, .webPath = "/compare.pdf",
     .contentType = "application/pdf"},
    {.format = ComparisonFormat::svg, .name = "svg", .fileEnding = "svg", .webPath = "/compare.svg",
     .contentType = "image/svg+xml"},
}};

// The row of a format's name, or nothing.
std::optional<ComparisonFormatRow> comparisonFormatNamed(std::string_view name);

// CSV's columns: one row per offer.
inline constexpr std::string_view kOfferColumns =
    "offer,label,rate,years,points,fees,monthly_payment,principal_and_interest,property_tax,insurance,hoa,"
    "mortgage_insurance,apr,points_and_fees,prepaid_interest,five_year_total_paid,five_year_principal_paid,"
    "total_interest,total_interest_percent,break_even,break_even_payment,break_even_month";

// Writes the comparison in `format` to `output` and closes it; `date` is
// the one the text and the PDF show. Whether the output took it all.
Status writeComparison(const OfferComparison& comparison, ComparisonFormat format, const CalendarDate& date,
                       ByteOutput& output);

}  // namespace qx
