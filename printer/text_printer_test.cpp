#include "printer/text_printer.h"

#include "printer/file_destinations.h"
#include "testing/sample_printout.h"
#include "testing/scratch_folder.h"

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

void writeFile(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

class SystemPrinterTest : public ::testing::Test {
 protected:
  // Every printer of a test starts in the same second.
  TextPrinter newFilePrinter(std::string folder = "") {
    return TextPrinter(std::make_unique<NewFileDestination>(
        folder.empty() ? folder_ : folder, "QX002", [] { return std::time_t{1800000000}; }));
  }
  static const std::string& pathOf(const TextPrinter& printer) {
    return static_cast<const NewFileDestination&>(printer.destination()).path();
  }
  std::vector<std::string> filesInFolder() const { return scratch_.files(); }

  ScratchFolder scratch_;
  const std::string folder_ = scratch_.path();
};

TEST_F(SystemPrinterTest, NewFileHoldsPlainLinesWithTabsExpanded) {
  TextPrinter out = newFilePrinter();
  printSample(out);
  out.print("last");
  EXPECT_EQ(out.close(), Status::ok());
  EXPECT_TRUE(std::regex_match(fs::path(pathOf(out)).filename().string(),
                               std::regex(R"(QX002-\d{8}-\d{6}\.txt)")));
  EXPECT_EQ(contentsOf(pathOf(out)), kSample + "last");
}

TEST_F(SystemPrinterTest, PrintingNothingLeavesNoFile) {
  TextPrinter out = newFilePrinter();
  EXPECT_EQ(out.close(), Status::ok());
  EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(SystemPrinterTest, NewFileNeverOverwritesAnEarlierPrintout) {
  std::vector<std::string> paths;
  for (const char* text : {"first", "second", "third"}) {
    TextPrinter out = newFilePrinter();
    out.printLine(text);
    EXPECT_EQ(out.close(), Status::ok());
    paths.push_back(pathOf(out));
  }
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
    EXPECT_EQ(out.status(), Status::ok());
    out.printLine("lost");
    out.printLine("lost too");
    EXPECT_TRUE(out.status().reason().starts_with("cannot create " + c.folder + "/QX002-")) << out.status().reason();
    EXPECT_NE(out.status().reason().find(c.error), std::string::npos) << out.status().reason();
    EXPECT_EQ(out.close(), out.status());
  }
}

}  // namespace
}  // namespace qx
