#include "printer/text_printer.h"

#include "printer/file_destinations.h"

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
  out.printLine("NAME\tAMOUNT");
  out.formFeed();
  out.printLine(std::string(100, '='));
}
const std::string kSample = "NAME    AMOUNT\n\f\n" + std::string(100, '=') + "\n";

class SystemPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorvalex-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Every printer of a test starts in the same second.
  TextPrinter newFilePrinter(std::string folder = "") {
    return TextPrinter(std::make_unique<NewFileDestination>(
        folder.empty() ? folder_ : folder, "QX002", [] { return std::time_t{1800000000}; }));
  }
  static const std::string& pathOf(const TextPrinter& printer) {
    return static_cast<const NewFileDestination&>(printer.destination()).path();
  }
  std::vector<std::string> filesInFolder() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string folder_;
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
