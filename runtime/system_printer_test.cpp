/*
 * Runs printers against real files, shell commands and system paths, and compares the bytes that
 * arrive and the text that failure() and close() report. Each test works in a temporary folder of
 * its own, made before it and removed after it. Some tests build a new-file printer with a fixed
 * clock; the others go through makePrinter, whose setting chooses between a new file, a path to
 * append to and a command after |.
 */
#include "runtime/system_printer.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

namespace qx {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A few lines, as every printout has them.
void printSample(Printer& out) {
  // NAME ends in column 4, so the tab fills columns 5 to 8: the four spaces in kSample.
  out.printLine("NAME\tAMOUNT");
  out.formFeed();
  out.printLine(std::string(100, '='));
}
const std::string kSample = "NAME    AMOUNT\n\f\n" + std::string(100, '=') + "\n";

class SystemPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the folder's name over the X's, so the pattern has to be a writable array.
    char pattern[] = "/tmp/quorvalex-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Every printer of a test starts in the same second.
  TextPrinter newFilePrinter(std::string folder = "") {
    // The fixed clock gives equal stamps, so a second printer in the same folder meets a name
    // already taken.
    return TextPrinter(std::make_unique<NewFileDestination>(
        folder.empty() ? folder_ : folder, "QX002", [] { return std::time_t{1800000000}; }));
  }
  static const std::string& pathOf(const TextPrinter& printer) {
    // The cast is unchecked: pass only printers whose destination is a NewFileDestination, as
    // newFilePrinter makes them.
    return static_cast<const NewFileDestination&>(printer.destination()).path();
  }
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no fixed order; sorting makes the list comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
};

TEST_F(SystemPrinterTest, NewFileHoldsPlainLinesWithTabsExpanded) {
  TextPrinter out = newFilePrinter();
  printSample(out);
  out.print("last");
  EXPECT_EQ(out.close(), "");
  EXPECT_TRUE(std::regex_match(fs::path(pathOf(out)).filename().string(),
                               std::regex(R"(QX002-\d{8}-\d{6}\.txt)")));
  EXPECT_EQ(contentsOf(pathOf(out)), kSample + "last");
}

TEST_F(SystemPrinterTest, PrintingNothingLeavesNoFile) {
  TextPrinter out = newFilePrinter();
  EXPECT_EQ(out.close(), "");
  EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(SystemPrinterTest, NewFileNeverOverwritesAnEarlierPrintout) {
  std::vector<std::string> paths;
  for (const char* text : {"first", "second", "third"}) {
    TextPrinter out = newFilePrinter();
    out.printLine(text);
    EXPECT_EQ(out.close(), "");
    paths.push_back(pathOf(out));
  }
  // Cuts the four characters of ".txt", because the suffix goes before the extension.
  const std::string base = paths[0].substr(0, paths[0].size() - 4);
  EXPECT_EQ(paths[1], base + "-1.txt");
  EXPECT_EQ(paths[2], base + "-2.txt");
  EXPECT_EQ(contentsOf(paths[0]), "first\n");
  EXPECT_EQ(contentsOf(paths[2]), "third\n");
}

TEST_F(SystemPrinterTest, FolderThatCannotTakeTheFileIsReportedOnce) {
  writeFile(folder_ + "/plain", "not a folder");
  struct Case {
    std::string folder;
    std::string error;
  };
  const Case cases[] = {
      {folder_ + "/missing", "No such file or directory"},
      {folder_ + "/plain", "Not a directory"},
      // Not even root can create a file there.
      {"/proc", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    TextPrinter out = newFilePrinter(c.folder);
    // No failure is known before the first line. That line fails, and the second must not add to
    // the reported text.
    EXPECT_EQ(out.failure(), "");
    out.printLine("lost");
    out.printLine("lost too");
    EXPECT_TRUE(out.failure().starts_with("cannot create " + c.folder + "/QX002-")) << out.failure();
    EXPECT_NE(out.failure().find(c.error), std::string::npos) << out.failure();
    EXPECT_EQ(out.close(), out.failure());
  }
}

TEST_F(SystemPrinterTest, PathSettingAppendsAndCreatesTheFile) {
  const std::string log = folder_ + "/printer.log";
  // The second run opens the log that the first one closed, so its sample must follow the first
  // one and not replace it.
  for (int run = 0; run < 2; ++run) {
    std::unique_ptr<Printer> out = makePrinter(log, "QX004", folder_);
    printSample(*out);
    EXPECT_EQ(out->close(), "");
  }
  EXPECT_EQ(contentsOf(log), kSample + kSample);
  EXPECT_EQ(filesInFolder(), std::vector<std::string>{"printer.log"});
}

TEST_F(SystemPrinterTest, EmptySettingMakesANewFileInTheFolder) {
  std::unique_ptr<Printer> out = makePrinter("", "QX004", folder_);
  printSample(*out);
  EXPECT_EQ(out->close(), "");
  std::vector<std::string> files = filesInFolder();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_TRUE(files[0].starts_with("QX004-")) << files[0];
  EXPECT_EQ(contentsOf(folder_ + "/" + files[0]), kSample);
}

TEST_F(SystemPrinterTest, CommandSettingPipesThroughTheShell) {
  const std::string copy = folder_ + "/piped.txt";
  std::unique_ptr<Printer> out = makePrinter("|tr a-z A-Z > '" + copy + "'", "QX002", folder_);
  out->printLine("piped line");
  out->formFeed();
  EXPECT_EQ(out->close(), "");
  // The copy is read right after close, so close has to wait until the command has finished
  // writing.
  EXPECT_EQ(contentsOf(copy), "PIPED LINE\n\f\n");
}

// Three lines of 80 bytes are 240 bytes and can wait in the buffer until close; 2000 lines are
// 160,000 bytes, so a failing write shows while printing goes on. The 20000 lines, 1.6 million
// bytes, are also far more than a Linux pipe holds by default. An exit status is known only once
// the command has ended, so that case shows nothing before close.
struct FailingCase {
  std::string setting;
  int lines;  // enough to fill the stream's buffer, or a few
  std::string reason;
  bool seenBeforeClose;
};

TEST_F(SystemPrinterTest, FailedDestinationsAreReportedAsText) {
  const FailingCase cases[] = {
      {"/dev/full", 3, "cannot write /dev/full: No space left on device", false},
      {"/dev/full", 2000, "cannot write /dev/full: No space left on device", true},
      {folder_ + "/missing/printer.log", 3,
       "cannot open " + folder_ + "/missing/printer.log: No such file or directory", true},
      {"|cat > /dev/null; exit 3", 3, "|cat > /dev/null; exit 3 exited with status 3", false},
      {"|", 3, "QUORVALEX_PRINTER names no command after |", true},
      // The command stops reading: the write fails, the program goes on.
      {"|exit 0", 20000, "cannot write |exit 0: Broken pipe", true},
  };
  for (const FailingCase& c : cases) {
    SCOPED_TRACE(c.setting + " with " + std::to_string(c.lines) + " lines");
    std::unique_ptr<Printer> out = makePrinter(c.setting, "QX002", folder_);
    for (int i = 0; i < c.lines; ++i) out->printLine(std::string(79, 'x'));
    EXPECT_EQ(!out->failure().empty(), c.seenBeforeClose) << out->failure();
    EXPECT_EQ(out->close(), c.reason);
    // A second close must repeat the reason, not return an empty text or a new one.
    EXPECT_EQ(out->close(), c.reason);
  }
}

TEST_F(SystemPrinterTest, CommandLeavesTheBrokenPipeHandlerAsItFoundIt) {
  struct sigaction mine {};
  // A handler that is neither the default nor SIG_IGN shows whether the old one really comes back
  // or the signal is merely reset.
  mine.sa_handler = [](int) {};
  struct sigaction before {};
  ASSERT_EQ(sigaction(SIGPIPE, &mine, &before), 0);
  {
    // The block destroys the printer before the handler is read again below.
    std::unique_ptr<Printer> out = makePrinter("|cat > /dev/null", "QX002", folder_);
    out->printLine("line");
    struct sigaction during {};
    sigaction(SIGPIPE, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    EXPECT_EQ(out->close(), "");
  }
  struct sigaction after {};
  // One call puts back the handler from before the test and reads the one the printer left.
  sigaction(SIGPIPE, &before, &after);
  EXPECT_EQ(after.sa_handler, mine.sa_handler);
}

}  // namespace
}  // namespace qx
