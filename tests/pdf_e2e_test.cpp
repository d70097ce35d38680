// The printer programs run twice with the same answers, once to a text
// printout and once to a PDF: every PDF page must read as the text page.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "testing/pdf_reader.h"
#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

// Typed as the borrower's name and expected again in the PDF's title. It must stay above the
// dialogs, whose constants call opening() while this file's constants are being set up in order.
const std::string kName = "JOHN Q. SAMPLE";

// A prompt to wait for and the keys that answer it.
using Dialog = std::vector<std::pair<std::string, std::string>>;

Dialog opening() {
  // The date is typed instead of taking the system date, so two runs on either side of midnight
  // still print the same pages.
  return {{"or press RETURN to use System Date:", "12-20-2026\r"},
          {"NAME FOR SCHEDULE:", kName + "\r"},
          {"STREET ADDRESS:", "12 ELM STREET, APT 3\r"},
          {"CITY - STATE - ZIP:", "SPRINGFIELD, IL 62701\r"}};
}

// The opening questions go first because start() waits for the prompts strictly in the order of
// the list.
Dialog withOpening(const Dialog& terms) {
  Dialog all = opening();
  all.insert(all.end(), terms.begin(), terms.end());
  return all;
}

// Two copies of a 30-year schedule from January 2027.
const Dialog kConventional = withOpening({
    {"> TAX RATE: ?", ".22\r"},
    {"AMOUNT OF LOAN (use no comma or $) ?", "100000\r"},
    {"INTEREST RATE AS A DECIMAL?", ".12\r"},
    {"LOAN PERIOD IS FOR HOW MANY YEARS?", "30\r"},
    {"MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?", "1\r"},
    {"YEAR OF FIRST PAYMENT (enter as 19YY)?", "2027\r"},
    {"HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED?", "2\r"},
});
// The balloon falls due after the same 30 years the loan is amortized over, so this schedule runs
// as long as the conventional one. The Y/N question is answered by a single key, without RETURN.
const Dialog kBalloon = withOpening({
    {"> TAX RATE ?", ".22\r"},
    {"AMOUNT OF LOAN (OMIT COMMA)?", "100000\r"},
    {"DO YOU NEED TO CALCULATE PAYMENT (Y/N)?", "Y"},
    {"ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL?", ".12\r"},
    {"ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED?", "30\r"},
    {"INTEREST RATE ON BALLOON AS A DECIMAL?", ".11\r"},
    {"BALLOON PAYMENT IS AT END OF HOW MANY YEARS?", "30\r"},
    {"MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)?", "7\r"},
    {"YEAR OF FIRST PAYMENT (enter as 19YY)?", "2027\r"},
    {"HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED?", "2\r"},
});

// Runs one program per session in a scratch folder. folder_ is declared before state_ because the
// initializer of state_ already uses its path.
class PdfE2eTest : public ::testing::Test {
 protected:
  // Starts `program` with the printer `setting` and answers `dialog`.
  std::unique_ptr<PtySession> start(const std::string& program, const Dialog& dialog,
                                    const std::string& setting) {
    // The setting lasts until start() returns, which covers the launch. A process gets its
    // environment when it starts, so the session can outlive the setting.
    ScopedSetting printer("QUORVALEX_PRINTER", setting);
    auto session = std::make_unique<PtySession>(std::vector<std::string>{programPath(program)},
                                                folder_.path());
    for (const auto& [prompt, keys] : dialog) {
      // An ASSERT would not compile here, as it returns without a value. After a missed prompt the
      // keys are still sent, so the first failure in the log is the one to read.
      EXPECT_TRUE(session->waitForText(prompt)) << prompt << "\n" << session->screen().dump();
      session->send(keys);
    }
    return session;
  }
  // Waits for the menu the program hands over to, and leaves it.
  static void leaveAtMenu(PtySession& session) {
    // The whole printout is made between the last answer and the menu, hence the longer wait.
    EXPECT_TRUE(session.waitForText("Enter your Selection --->", 30s)) << session.screen().dump();
    session.send("X");
    EXPECT_EQ(session.waitForExit(), 0);
  }
  void run(const std::string& program, const Dialog& dialog, const std::string& setting) {
    // The temporary session lives to the end of this statement, so run() returns after the wait
    // for the program's exit and the printout can be read.
    leaveAtMenu(*start(program, dialog, setting));
  }
  std::string inFolder(const std::string& name) const { return folder_.path() + "/" + name; }

  ScratchFolder folder_;
  ScopedSetting state_{"QUORVALEX_STATE_DIR", folder_.path() + "/state"};
};

struct ProgramCase {
  const char* program;
  const Dialog* dialog;
  int pagesPerCopy;
};
// GoogleTest finds this by argument-dependent lookup and shows the program's name in messages
// instead of the raw bytes of the struct.
void PrintTo(const ProgramCase& c, std::ostream* out) { *out << c.program; }

class PdfPagesTest : public PdfE2eTest, public ::testing::WithParamInterface<ProgramCase> {};

TEST_P(PdfPagesTest, EveryPdfPageReadsAsTheTextPrintoutsPage) {
  const ProgramCase& c = GetParam();
  run(c.program, *c.dialog, inFolder("printout.txt"));
  run(c.program, *c.dialog, inFolder("schedule.pdf"));
  // The exact list also fails on a leftover temporary file. The state folder is there because
  // state_ points into the same scratch folder.
  EXPECT_EQ(folder_.files(), (std::vector<std::string>{"printout.txt", "schedule.pdf", "state"}));

  std::vector<TextPage> printed = splitPrintout(contentsOf(inFolder("printout.txt")));
  std::vector<TextPage> pdf = readPdfPages(inFolder("schedule.pdf"));
  // Both dialogs ask for two copies, so 15 pages a copy make 30. The sizes are asserted because
  // the loop below indexes both vectors.
  ASSERT_EQ(printed.size(), static_cast<size_t>(2 * c.pagesPerCopy));
  ASSERT_EQ(pdf.size(), printed.size());
  for (size_t page = 0; page < pdf.size(); ++page) {
    EXPECT_EQ(pdf[page], printed[page]) << "page " << page + 1;
  }

  PdfInfo info = readPdfInfo(inFolder("schedule.pdf"));
  EXPECT_EQ(info.pages, 2 * c.pagesPerCopy);
  // US Letter in points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792.
  EXPECT_DOUBLE_EQ(info.width, 612);
  EXPECT_DOUBLE_EQ(info.height, 792);
  EXPECT_EQ(info.title, std::string(c.program) + " - " + kName);
}

INSTANTIATE_TEST_SUITE_P(Programs, PdfPagesTest,
                         ::testing::Values(ProgramCase{"QX002", &kConventional, 15},
                                           ProgramCase{"QX004", &kBalloon, 15}),
                         [](const auto& info) { return std::string(info.param.program); });

TEST_F(PdfE2eTest, PdfAloneIsANewFileInTheCurrentFolderPerRun) {
  for (int i = 0; i < 2; ++i) run("QX004", kBalloon, "pdf:");
  std::vector<std::string> files = folder_.files();
  // The two PDFs and the state folder. The loop below relies on the PDFs coming first, as a
  // capital Q sorts before a small s.
  ASSERT_EQ(files.size(), 3u);
  // The name carries a time in whole seconds, so the second run may meet the first one's name and
  // then takes the suffix -1.
  const std::regex name(R"(QX004-\d{8}-\d{6}(-1)?\.pdf)");
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_TRUE(std::regex_match(files[i], name)) << files[i];
    EXPECT_EQ(readPdfInfo(inFolder(files[i])).pages, 30);
  }
}

TEST_F(PdfE2eTest, PdfThatCannotBeWrittenIsShownOnTheScreen) {
  // Opening /dev/full succeeds but writing to it fails with "No space left on device", so the
  // error comes from the output itself and needs no full disk.
  std::unique_ptr<PtySession> session = start("QX002", kConventional, "pdf:/dev/full");
  const std::string row = " PRINTER FAILED: cannot write /dev/full: No space left on device";
  ASSERT_TRUE(session->waitForRow(15, row, 30s)) << session->screen().dump();
  EXPECT_TRUE(session->screen().isReverse(15, 2));
  EXPECT_FALSE(session->screen().shows("END OF SCHEDULE"));
  // The failure message stays until a key is pressed, and the menu follows only then.
  session->send(" ");
  leaveAtMenu(*session);
}

// The libraries the dynamic loader maps for `program` before main, as ldd
// lists them.
std::string loadedLibraries(const std::string& program) {
  std::string listed;
  // With this variable set the dynamic loader prints the libraries and exits without running the
  // program. If popen fails, the result is empty.
  if (std::FILE* out = popen(("LD_TRACE_LOADED_OBJECTS=1 " + programPath(program)).c_str(), "r")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, out)) > 0;) listed.append(buffer, got);
    pclose(out);
  }
  return listed;
}

// cairo comes with the drawing library, beside the program, at the first
// PDF printout: a text printout starts without it, and a program without
// the library beside it says so instead of printing.
TEST_F(PdfE2eTest, CairoIsLoadedOnlyForAPdfFromTheLibraryBesideTheProgram) {
  for (const char* program : {"QX002", "QX004"}) {
    const std::string listed = loadedLibraries(program);
    // Proves that the listing worked: an empty one would pass the cairo check below without
    // showing anything.
    EXPECT_NE(listed.find("libc.so"), std::string::npos) << program << ": " << listed;
    EXPECT_EQ(listed.find("cairo"), std::string::npos) << program << ": " << listed;
  }

  const std::string alone = inFolder("alone");
  std::filesystem::create_directory(alone);
  // QX000 is copied too, since QX002 hands over to the menu at its end. The drawing library is
  // left out on purpose.
  for (const char* program : {"QX000", "QX002"}) {
    std::filesystem::copy_file(programPath(program), alone + "/" + program);
  }
  ScopedSetting printer("QUORVALEX_PRINTER", "pdf:" + inFolder("schedule.pdf"));
  PtySession session({alone + "/QX002"}, folder_.path());
  for (const auto& [prompt, keys] : kConventional) {
    ASSERT_TRUE(session.waitForText(prompt)) << prompt << "\n" << session.screen().dump();
    session.send(keys);
  }
  // The library's path, cut at the screen's edge.
  ASSERT_TRUE(session.waitForText(" PRINTER FAILED: cannot make a PDF: " + alone)) << session.screen().dump();
  session.send(" ");
  leaveAtMenu(session);
  // The failed attempt must not leave an empty or partial PDF behind.
  EXPECT_FALSE(std::filesystem::exists(inFolder("schedule.pdf")));
}

}  // namespace
}  // namespace qx::e2e
