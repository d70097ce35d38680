/*
 * Runs makePrinter against real files, devices and shell commands, and checks what reaches them
 * and what the printer reports. The tests share a fixture with a scratch folder; two parameterized
 * suites build on it, one for failing PDF destinations and one for the choice between PDF and
 * text. A test prints, calls close() and only then reads the output, because bytes may still be
 * buffered, or a command still running, until close() returns. Some tests change state of the
 * whole process (stderr, the SIGPIPE handler, HOME), which has to be put back for the tests that
 * follow.
 */
#include "printed/printer_setting.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "testing/pdf_reader.h"
#include "testing/sample_printout.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

namespace fs = std::filesystem;

class PrinterSettingTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch_ / name; }
  // `text` with each "{}" standing for the test's folder.
  std::string inFolder(std::string text) const {
    // Each search starts again from the front, so the folder's path must not contain "{}" itself.
    for (size_t at; (at = text.find("{}")) != std::string::npos;) text.replace(at, 2, folder_);
    return text;
  }
  std::vector<std::string> filesInFolder() const { return scratch_.files(); }

  ScratchFolder scratch_;
  // Initialized from `scratch_`, so it has to be declared after it.
  const std::string folder_ = scratch_.path();
};

TEST_F(PrinterSettingTest, PathSettingAppendsAndCreatesTheFile) {
  const std::string log = folder_ + "/printer.log";
  // The first run creates the file and the second adds to it. Each closes before the next starts,
  // so neither waits for the other's lock.
  for (int run = 0; run < 2; ++run) {
    std::unique_ptr<Printer> out = makePrinter(log, "QX004", folder_);
    printSample(*out);
    EXPECT_EQ(out->close(), Status::ok());
  }
  EXPECT_EQ(contentsOf(log), kSample + kSample);
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"printer.log"});
}

TEST_F(PrinterSettingTest, EmptySettingMakesANewFileInTheFolder) {
  std::unique_ptr<Printer> out = makePrinter("", "QX004", folder_);
  printSample(*out);
  EXPECT_EQ(out->close(), Status::ok());
  std::vector<std::string> files = filesInFolder();
  ASSERT_EQ(files.size(), 1u);
  // The rest of the name depends on the clock, so only the program's part is compared.
  EXPECT_TRUE(files[0].starts_with("QX004-")) << files[0];
  EXPECT_EQ(contentsOf(folder_ + "/" + files[0]), kSample);
}

TEST_F(PrinterSettingTest, CommandSettingPipesThroughTheShell) {
  const std::string copy = folder_ + "/piped.txt";
  std::unique_ptr<Printer> out = makePrinter("|tr a-z A-Z > '" + copy + "'", "QX002", folder_);
  out->printLine("piped line");
  out->formFeed();
  EXPECT_EQ(out->close(), Status::ok());
  // close() waits for the command to end, so the copy is complete here. The form feed arrives as
  // "\f\n".
  EXPECT_EQ(contentsOf(copy), "PIPED LINE\n\f\n");
}

struct FailingCase {
  std::string setting;
  int lines;  // enough to fill the stream's buffer, or a few
  std::string reason;
  // True when status() shows the failure while still printing, false when close() is the first to
  // tell it.
  bool seenBeforeClose;
};

TEST_F(PrinterSettingTest, FailedDestinationsAreReportedAsText) {
  // A line is 80 bytes with its newline. Three lines (240 bytes) stay in the 64 KiB buffer, so a
  // failed write or exit status shows only at close(); 2000 lines (160,000 bytes) overflow it. The
  // 20,000-line cases send 1.6 MB, more than the buffer and a pipe usually hold together, so a
  // command that does not read is noticed while printing. A destination that cannot be opened
  // shows it even with three lines.
  const FailingCase cases[] = {
      {"/dev/full", 3, "cannot write /dev/full: No space left on device", false},
      {"/dev/full", 2000, "cannot write /dev/full: No space left on device", true},
      {folder_ + "/missing/printer.log", 3,
       "cannot open " + folder_ + "/missing/printer.log: No such file or directory", true},
      {"|cat > /dev/null; exit 3", 3, "|cat > /dev/null; exit 3 exited with status 3", false},
      {"|", 3, "QUORVALEX_PRINTER names no command after |", true},
      // The command stops reading: the write fails, the program goes on.
      {"|exit 0", 20000, "cannot write |exit 0: Broken pipe", true},
      // A command that ended with an error is told rather than the broken pipe.
      {"|nonexistentcmd", 3, "|nonexistentcmd exited with status 127: sh: 1: nonexistentcmd: not found", false},
      {"|nonexistentcmd", 20000, "|nonexistentcmd exited with status 127: sh: 1: nonexistentcmd: not found", true},
      {"|false", 3, "|false exited with status 1", false},
      {"|false", 20000, "|false exited with status 1", true},
      {"|cat >/dev/null; echo 'lp: jammed' >&2; echo second >&2; exit 2", 3,
       "|cat >/dev/null; echo 'lp: jammed' >&2; echo second >&2; exit 2 exited with status 2: lp: jammed", false},
      {"|kill -9 $$", 3, "|kill -9 $$ ended by signal 9", false},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.setting + " with " + std::to_string(c.lines) + " lines");
    std::unique_ptr<Printer> out = makePrinter(c.setting, "QX002", folder_);
    // Goes on printing after a failure, as a program would; the first reason must survive the
    // later calls.
    for (int i = 0; i < c.lines; ++i) out->printLine(std::string(79, 'x'));
    EXPECT_EQ(!out->status().isOk(), c.seenBeforeClose) << out->status();
    EXPECT_EQ(out->close().reason(), c.reason);
    // A second close() has to repeat the reason, not report success because nothing is left to
    // close.
    EXPECT_EQ(out->close().reason(), c.reason);
  }
}

// The command's error output would land on the printing screen.
TEST_F(PrinterSettingTest, CommandErrorOutputNeverReachesTheTerminal) {
  const std::string caught = folder_ + "/stderr.txt";
  // The last command writes 300,000 bytes to its error output before it reads any input. Unless
  // that output is drained while lines are being sent, both pipes fill and the two sides wait for
  // each other forever.
  const char* settings[] = {"|nonexistentcmd", "|false", "|cat >/dev/null; echo jammed >&2",
                            "|yes 'much to say' | head -c 300000 >&2; cat >/dev/null"};
  // Text already buffered belongs on the real stderr, so it goes out before the descriptor is
  // switched.
  std::fflush(stderr);
  const int screen = dup(STDERR_FILENO);
  ASSERT_GE(screen, 0);
  const int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  // Commands inherit descriptor 2, so error output that is not redirected for them would land in
  // this file.
  dup2(file, STDERR_FILENO);
  ::close(file);
  // Results are collected and checked only after stderr is back; a fatal assertion inside the loop
  // would return with it still pointing at the file.
  std::vector<Status> results;
  for (const char* setting : settings) {
    std::unique_ptr<Printer> out = makePrinter(setting, "QX002", folder_);
    for (int i = 0; i < 2000; ++i) out->printLine(std::string(79, 'x'));
    results.push_back(out->close());
  }
  dup2(screen, STDERR_FILENO);
  ::close(screen);
  EXPECT_EQ(contentsOf(caught), "");
  ASSERT_EQ(results.size(), std::size(settings));
  EXPECT_FALSE(results[0].isOk());
  EXPECT_FALSE(results[1].isOk());
  // Error output alone does not fail a printout; the first line is not kept then.
  EXPECT_EQ(results[2], Status::ok());
  EXPECT_EQ(results[3], Status::ok());
}

TEST_F(PrinterSettingTest, CommandLeavesTheBrokenPipeHandlerAsItFoundIt) {
  struct sigaction mine {};
  // A handler of the test's own, so that restoring it can be told apart from a reset to the
  // default.
  mine.sa_handler = [](int) {};
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGPIPE, &mine, &before), 0);
  {
    // The inner block destroys the printer before the last check, so the destructor's restoring is
    // covered as well as that of close().
    std::unique_ptr<Printer> out = makePrinter("|cat > /dev/null", "QX002", folder_);
    out->printLine("line");
    struct sigaction during {};
    sigaction(SIGPIPE, nullptr, &during);
    // The first line has started the command by now, and SIGPIPE is ignored for as long as it
    // runs.
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    EXPECT_EQ(out->close(), Status::ok());
  }
  struct sigaction after {};
  // One call does both: it reads the handler left behind and puts back the one from before the
  // test.
  sigaction(SIGPIPE, &before, &after);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

struct FailureCase {
  const char* name;
  std::string setting;  // "{}" stands for the test's folder
  // True when the destination cannot be opened, false when the error comes with the bytes or the
  // command's exit.
  bool failsAtFirstLine;
  std::string reason;
};
// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the type;
// failures then show the name.
void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class PdfFailureTest : public PrinterSettingTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PdfFailureTest, FailureIsReportedAsText) {
  // Used by the case that takes a file for a folder; the other cases ignore it.
  std::ofstream(path("plain-file")) << "x";
  std::unique_ptr<Printer> pdf =
      makePrinter(inFolder(GetParam().setting), "QX002", folder_);
  pdf->printLine("LINE");
  EXPECT_EQ(pdf->status().isOk(), !GetParam().failsAtFirstLine) << pdf->status();
  pdf->formFeed();
  Status closed = pdf->close();
  EXPECT_EQ(closed.reason(), inFolder(GetParam().reason));
  // The failure sticks: status() and a repeated close() both give what the first close() returned.
  EXPECT_EQ(pdf->status(), closed);
  EXPECT_EQ(pdf->close(), closed);
}

// /dev/full exists and is a device, so it is opened as it is and fails with "cannot write", while
// the two bad paths fail with "cannot create". The names given by the last argument become parts
// of test names, where gtest wants them unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Destinations, PdfFailureTest,
    ::testing::Values(
        FailureCase{"MissingFolder", "pdf:{}/no-such-folder/out.pdf", true,
                    "cannot create {}/no-such-folder/out.pdf: No such file or directory"},
        FailureCase{"FolderIsAFile", "{}/plain-file/out.pdf", true,
                    "cannot create {}/plain-file/out.pdf: Not a directory"},
        FailureCase{"DeviceFull", "pdf:/dev/full", false,
                    "cannot write /dev/full: No space left on device"},
        FailureCase{"CommandFails", "pdf:|cat > /dev/null; exit 3", false,
                    "|cat > /dev/null; exit 3 exited with status 3"},
        FailureCase{"NoCommand", "pdf:|", true, "QUORVALEX_PRINTER names no command after |"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SettingCase {
  const char* name;
  std::string setting;  // "{}" stands for the test's folder
  std::string file;     // the file made, a pattern
  bool pdf;
};
void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

// HOME is the test's folder, for the settings that start with "~/".
class PdfSettingTest : public PrinterSettingTest, public ::testing::WithParamInterface<SettingCase> {
 protected:
  void SetUp() override {
    // Copied, because setenv may invalidate the pointer getenv returned. Without a value, `home_`
    // tells TearDown that HOME was unset rather than empty.
    if (const char* home = std::getenv("HOME")) home_ = home;
    setenv("HOME", folder_.c_str(), 1);
  }
  void TearDown() override {
    if (home_) {
      setenv("HOME", home_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> home_;
};

// The operator's printer setting picks PDF or text; the text printout stays
// the default.
TEST_P(PdfSettingTest, SettingChoosesTheKindOfPrintout) {
  std::unique_ptr<Printer> printer =
      makePrinter(inFolder(GetParam().setting), "QX004", folder_);
  // The PDF carries the title in its document info, after the program's name; the text printout
  // must not show it.
  printer->setDocumentTitle("JONES");
  printer->printLine("   JONES");
  printer->formFeed();
  ASSERT_EQ(printer->close(), Status::ok());

  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder_))
    files.push_back(entry.path().filename());
  // Exactly one file: a stray second one, such as an empty file beside a command's output, would
  // fail here.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(std::regex_match(files[0], std::regex(GetParam().file))) << files[0];
  std::ifstream in(path(files[0]));
  std::string contents((std::istreambuf_iterator<char>(in)), {});
  if (GetParam().pdf) {
    // One page only: the closing form feed must not start an empty second one.
    EXPECT_EQ(readPdfPages(path(files[0])), (std::vector<TextPage>{{"   JONES"}}));
    EXPECT_EQ(readPdfInfo(path(files[0])).title, "QX004 - JONES");
  } else {
    EXPECT_EQ(contents, "   JONES\n\f\n");
  }
}

// Patterns must match the whole name, hence the escaped dots. "{}/pdf.log" ends in ".log" and
// stays text, while "pdf:{}/jones" is a PDF without any extension. "pdf:~/" expands to the test's
// folder, so it gets a dated name there.
INSTANTIATE_TEST_SUITE_P(
    Settings, PdfSettingTest,
    ::testing::Values(
        SettingCase{"PdfPrefix", "pdf:{}/jones", "jones", true},
        SettingCase{"PdfExtension", "{}/jones.pdf", "jones\\.pdf", true},
        SettingCase{"PdfExtensionInCapitals", "{}/JONES.PDF", "JONES\\.PDF", true},
        SettingCase{"PdfAloneIsANewFilePerRun", "pdf:", R"(QX004-\d{8}-\d{6}\.pdf)", true},
        SettingCase{"PdfFolderIsANewFilePerRun", "pdf:{}", R"(QX004-\d{8}-\d{6}\.pdf)", true},
        SettingCase{"PdfToACommand", "pdf:|cat > '{}/piped.pdf'", "piped\\.pdf", true},
        SettingCase{"TextByDefault", "", R"(QX004-\d{8}-\d{6}\.txt)", false},
        SettingCase{"TextPathWithPdfInside", "{}/pdf.log", "pdf\\.log", false},
        SettingCase{"TextToACommandNamingAPdf", "|cat > '{}/x.pdf'", "x\\.pdf", false},
        SettingCase{"TildeIsHome", "~/printer.log", "printer\\.log", false},
        SettingCase{"TildeIsHomeForAPdfPath", "~/jones.pdf", "jones\\.pdf", true},
        SettingCase{"TildeIsHomeAfterPdfPrefix", "pdf:~/jones", "jones", true},
        SettingCase{"TildeIsHomeForAPdfFolder", "pdf:~/", R"(QX004-\d{8}-\d{6}\.pdf)", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qx
