// Without a font to draw with, a drawn format is refused before anything
// is written, rather than written whole without its text.
#include "export/drawing_fonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// A fontconfig configuration that names no font folder: fontconfig finds
// no font at all, as in a service sandboxed away from /usr/share/fonts.
std::string noFontsIn(const ScratchFolder& folder) {
  std::ofstream(folder / "fonts.conf") << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                          "<fontconfig></fontconfig>\n";
  return "FONTCONFIG_FILE=" + shellQuoted(folder / "fonts.conf") + " ";
}

TEST(DrawingFonts, WithoutAFontADrawnFormatIsRefusedAndNothingWritten) {
  ScratchFolder folder;
  const std::string noFonts = noFontsIn(folder);
  struct Case {
    std::string format;
    std::string family;
  };
  const std::vector<Case> cases = {{"pdf", "DejaVu Sans Mono"}, {"report", "DejaVu Sans"}, {"svg", "DejaVu Sans"}};
  const std::vector<std::string> loan = {"schedule", "--amount", "1000", "--rate", ".1", "--years", "1",
                                         "--first-month", "1", "--first-year", "2020", "--format"};
  for (const Case& c : cases) {
    for (const std::string& output : {std::string("-"), "out." + c.format}) {
      SCOPED_TRACE(c.format + " to " + output);
      std::vector<std::string> arguments = loan;
      arguments.insert(arguments.end(), {c.format, "-o", output});
      const CommandRun run = runCommandLine(folder.path(), noFonts, arguments);
      EXPECT_EQ(run.exitStatus, 1);
      EXPECT_EQ(run.err, "quorvalex: --format " + c.format + ": no usable font: fontconfig finds no " + c.family +
                             " (fonts-dejavu-core)\n");
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(folder.files(), (std::vector<std::string>{"fonts.conf", "stderr", "stdin", "stdout"}));
    }
  }
  // A portfolio is refused before its first row.
  const CommandRun portfolio = runCommandLine(folder.path(), noFonts, {"schedule", "--loans", "-", "--format", "pdf"},
                                              "amount,rate,years,first-month,first-year\n1000,.1,1,1,2020\n");
  EXPECT_EQ(portfolio.exitStatus, 1);
  EXPECT_EQ(portfolio.out, "");
  EXPECT_EQ(portfolio.err,
            "quorvalex: --format pdf: no usable font: fontconfig finds no DejaVu Sans Mono (fonts-dejavu-core)\n");
  // Text needs no font.
  for (const std::string format : {"text", "csv", "json"}) {
    std::vector<std::string> arguments = loan;
    arguments.push_back(format);
    const CommandRun run = runCommandLine(folder.path(), noFonts, arguments);
    EXPECT_EQ(run.exitStatus, 0) << format << run.err;
    EXPECT_NE(run.out, "") << format;
  }
}

// With the machine's fonts each check passes, and the formats of text alone
// need none.
TEST(DrawingFonts, TheMachinesFontsAreUsable) {
  for (const ScheduleFormatRow& row : kScheduleFormats) {
    EXPECT_TRUE(fontsUsableFor(row.format).isOk()) << row.name << ": " << fontsUsableFor(row.format);
  }
}

}  // namespace
}  // namespace qx
