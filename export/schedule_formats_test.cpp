// The format table read by the parser, the help and the refusals: names
// and -o endings found as the command has always found them.
#include "export/schedule_formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace qx {
namespace {

TEST(ScheduleFormats, AnOutputNameEndingPicksItsFormatInAnyCase) {
  struct Case {
    const char* path;
    std::optional<ScheduleFormat> format;
  };
  const Case cases[] = {
      {"out.txt", ScheduleFormat::text},  {"OUT.PDF", ScheduleFormat::pdf}, {"a.b.Csv", ScheduleFormat::csv},
      {"x.json", ScheduleFormat::json},   {"chart.svg", std::nullopt},      {"report.report", std::nullopt},
      {"folder.pdf/out", std::nullopt},   {"no-ending", std::nullopt},     {"-", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(formatOfName(c.path), c.format) << c.path;
}

// The client report is a PDF: a name ending in .pdf fits it as it fits
// the printout's PDF; one ending in another type does not.
TEST(ScheduleFormats, AnOutputNameFitsAFormatOfItsFileType) {
  struct Case {
    ScheduleFormat format;
    const char* path;
    bool fits;
  };
  const Case cases[] = {
      {ScheduleFormat::report, "smith.pdf", true}, {ScheduleFormat::report, "SMITH.PDF", true},
      {ScheduleFormat::pdf, "smith.pdf", true},    {ScheduleFormat::csv, "out.pdf", false},
      {ScheduleFormat::report, "out.csv", false},  {ScheduleFormat::text, "out.json", false},
      {ScheduleFormat::svg, "chart.svg", true},    {ScheduleFormat::text, "chart.svg", true},
      {ScheduleFormat::json, "no-ending", true},
  };
  for (const Case& c : cases) EXPECT_EQ(nameFits(c.format, c.path), c.fits) << c.path;
}

TEST(ScheduleFormats, NamesAreFoundExactlyAndListedInTheHelpsWords) {
  EXPECT_EQ(formatNamed("report"), ScheduleFormat::report);
  EXPECT_EQ(formatNamed("PDF"), std::nullopt);
  EXPECT_EQ(formatNamed("txt"), std::nullopt);
  EXPECT_EQ(formatNames(), "text, pdf, csv, json, svg or report");
  EXPECT_EQ(formatNames(nullptr, " (default)"), "text (default), pdf, csv, json, svg or report");
  EXPECT_EQ(formatNames(&ScheduleFormatRow::copies), "text or pdf");
  EXPECT_EQ(formatNames(&ScheduleFormatRow::csvShape), "csv");
}

}  // namespace
}  // namespace qx
