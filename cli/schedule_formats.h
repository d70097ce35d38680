#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qx {

class ByteOutput;
class DateService;
class ScheduleWriter;
struct ScheduleWriterSettings;

// svg: the chart; report: the client report (a PDF for the borrower).
enum class ScheduleFormat { text, pdf, csv, json, svg, report, count };

// Each format's writer, in cli/schedule_writers.cpp. The date is the one
// every printed heading shows.
using ScheduleWriterMaker = std::unique_ptr<ScheduleWriter> (*)(const ScheduleWriterSettings& settings,
                                                                ByteOutput& output, DateService& date);
std::unique_ptr<ScheduleWriter> makeTextWriter(const ScheduleWriterSettings&, ByteOutput&, DateService&);
std::unique_ptr<ScheduleWriter> makePdfWriter(const ScheduleWriterSettings&, ByteOutput&, DateService&);
std::unique_ptr<ScheduleWriter> makeCsvWriter(const ScheduleWriterSettings&, ByteOutput&, DateService&);
std::unique_ptr<ScheduleWriter> makeJsonWriter(const ScheduleWriterSettings&, ByteOutput&, DateService&);
std::unique_ptr<ScheduleWriter> makeChartWriter(const ScheduleWriterSettings&, ByteOutput&, DateService&);
std::unique_ptr<ScheduleWriter> makeClientReportWriter(const ScheduleWriterSettings&, ByteOutput&, DateService&);

// One format of `quorvalex schedule --format`: the parser, the help, the
// refusals, the writer and the web page's downloads all read this row, so
// a format added here is a format of each.
struct ScheduleFormatRow {
  ScheduleFormat format;
  std::string_view name;        // as --format gives it
  std::string_view fileEnding;  // the -o name ending that picks it (any case); empty for none
  std::string_view fileType;    // the ending of what it writes: a name picking another type contradicts it
  bool copies = false;          // --copies applies
  bool csvShape = false;        // --by-year, --by-loan and --no-header apply
  bool oneLoan = false;         // one loan at a time, not with --loans
  bool binary = false;          // not written to a terminal
  std::string_view webPath;     // its download on the web page
  std::string_view contentType;  // of that download
  ScheduleWriterMaker makeWriter = nullptr;
};

// In the order the help and the refusals name them; the first is the default.
inline constexpr std::array<ScheduleFormatRow, static_cast<size_t>(ScheduleFormat::count)> kScheduleFormats = {{
    {ScheduleFormat::text, "text", "txt", "txt", true, false, false, false, "/schedule.txt", "text/plain; charset=utf-8",
     makeTextWriter},
    {ScheduleFormat::pdf, "pdf", "pdf", "pdf", true, false, false, true, "/schedule.pdf", "application/pdf", makePdfWriter},
    {ScheduleFormat::csv, "csv", "csv", "csv", false, true, false, false, "/schedule.csv", "text/csv; charset=utf-8",
     makeCsvWriter},
    {ScheduleFormat::json, "json", "json", "json", false, false, false, false, "/schedule.json", "application/json",
     makeJsonWriter},
    {ScheduleFormat::svg, "svg", "", "svg", false, false, true, false, "/chart.svg", "image/svg+xml", makeChartWriter},
    {ScheduleFormat::report, "report", "", "pdf", false, false, true, true, "/report.pdf", "application/pdf",
     makeClientReportWriter},
}};
static_assert(
    [] {
      for (size_t i = 0; i < kScheduleFormats.size(); ++i) {
        const ScheduleFormatRow& row = kScheduleFormats[i];
        // (A writer's address is no constant under the sanitizers: the
        // factories are named in the rows themselves.)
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
