#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

// svg: the chart; report: the client report (a PDF for the borrower).
enum class ScheduleFormat { text, pdf, csv, json, svg, report, count };

// One format of `quorvalex schedule --format`: the parser, the help, the
// refusals, the writer and the web page's downloads all read this row, so
// a format added here is a format of each (its writer is chosen in
// export/schedule_writers.cpp, by a switch the compiler checks).
struct ScheduleFormatRow {
  ScheduleFormat format = ScheduleFormat::count;
  std::string_view name = {};        // as --format gives it
  std::string_view fileEnding = {};  // the -o name ending that picks it (any case); empty for none
  std::string_view fileType = {};    // the ending of what it writes: a name picking another type contradicts it
  bool copies = false;          // --copies applies
  bool csvShape = false;        // --by-year, --by-loan and --no-header apply
  bool cashFlows = false;       // --by-month applies
  bool oneLoan = false;         // one loan at a time, not with --loans
  bool binary = false;          // not written to a terminal
  std::string_view webPath = {};     // its download on the web page
  std::string_view contentType = {};  // of that download
};

// In the order the help and the refusals name them; the first is the default.
inline constexpr std::array<ScheduleFormatRow, static_cast<size_t>(ScheduleFormat::count)> kScheduleFormats = {{
    {.format = ScheduleFormat::text, .name = "text", .fileEnding = "txt", .fileType = "txt", .copies = true,
     .webPath = "/schedule.txt", .contentType = "text/plain; charset=utf-8"},
    {.format = ScheduleFormat::pdf, .name = "pdf", .fileEnding = "pdf", .fileType = "pdf", .copies = true,
     .binary = true, .webPath = "/schedule.pdf", .contentType = "application/pdf"},
    {.format = ScheduleFormat::csv, .name = "csv", .fileEnding = "csv", .fileType = "csv", .csvShape = true,
     .cashFlows = true, .webPath = "/schedule.csv", .contentType = "text/csv; charset=utf-8"},
    {.format = ScheduleFormat::json, .name = "json", .fileEnding = "json", .fileType = "json", .cashFlows = true,
     .webPath = "/schedule.json", .contentType = "application/json"},
    {.format = ScheduleFormat::svg, .name = "svg", .fileType = "svg", .oneLoan = true, .webPath = "/chart.svg",
     .contentType = "image/svg+xml"},
    {.format = ScheduleFormat::report, .name = "report", .fileType = "pdf", .oneLoan = true, .binary = true,
     .webPath = "/report.pdf", .contentType = "application/pdf"},
}};
static_assert(
    [] {
      for (size_t i = 0; i < kScheduleFormats.size(); ++i) {
        const ScheduleFormatRow& row = kScheduleFormats[i];
        if (static_cast<size_t>(row.format) != i || row.name.empty()) return false;
      }
      return true;
    }(),
    "kScheduleFormats holds each format once, in the order of the enum, and named");

inline const ScheduleFormatRow& formatRow(ScheduleFormat format) {
  return kScheduleFormats[static_cast<size_t>(format)];
}

// The format --format names, or nothing.
std::optional<ScheduleFormat> formatNamed(std::string_view name);
// The format the ending of a -o name picks ("x.PDF": pdf), or nothing.
std::optional<ScheduleFormat> formatOfName(std::string_view path);
// Whether an -o `path` may hold `format`: false when its ending picks a
// format that writes another type of file (-o x.pdf with csv), true for
// one of the same type (-o report.pdf with report).
bool nameFits(ScheduleFormat format, std::string_view path);

// The names of the formats that have `property`, as a sentence lists them
// ("text, pdf or csv"); `firstNote` follows the first ("text (default)").
std::string formatNames(bool ScheduleFormatRow::*property = nullptr, std::string_view firstNote = {});

}  // namespace qx
