#include "runtime/system_printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace qx {
namespace {

namespace fs = std::filesystem;

std::string contentsOf(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class TextFilePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorvalex-printer-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Every printer of a test starts in the same second.
  TextFilePrinter printer(std::string folder = "") {
    return TextFilePrinter(folder.empty() ? folder_ : folder, "QX002", [] { return std::time_t{1800000000}; });
  }
  size_t filesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  std::string folder_;
};

TEST_F(TextFilePrinterTest, WritesPlainLinesWithTabsExpandedAndFormFeedLines) {
  TextFilePrinter out = printer();
  out.printLine("NAME\tAMOUNT");
  out.formFeed();
  out.print("last");
  EXPECT_EQ(out.close(), "");
  EXPECT_TRUE(std::regex_match(fs::path(out.path()).filename().string(),
                               std::regex(R"(QX002-\d{8}-\d{6}\.txt)")));
  EXPECT_EQ(contentsOf(out.path()), "NAME    AMOUNT\n\f\nlast");
}

TEST_F(TextFilePrinterTest, PrintingNothingLeavesNoFile) {
  TextFilePrinter out = printer();
  EXPECT_EQ(out.close(), "");
  EXPECT_EQ(filesInFolder(), 0u);
}

TEST_F(TextFilePrinterTest, NeverOverwritesAnEarlierPrintout) {
  std::vector<std::string> paths;
  for (const char* text : {"first", "second", "third"}) {
    TextFilePrinter out = printer();
    out.printLine(text);
    EXPECT_EQ(out.close(), "");
    paths.push_back(out.path());
  }
  const std::string base = paths[0].substr(0, paths[0].size() - 4);
  EXPECT_EQ(paths[1], base + "-1.txt");
  EXPECT_EQ(paths[2], base + "-2.txt");
  EXPECT_EQ(contentsOf(paths[0]), "first\n");
  EXPECT_EQ(contentsOf(paths[2]), "third\n");
}

TEST_F(TextFilePrinterTest, FolderThatCannotTakeTheFileIsReportedOnce) {
  TextFilePrinter out = printer(folder_ + "/missing");
  EXPECT_EQ(out.failure(), "");
  out.printLine("lost");
  out.printLine("lost too");
  EXPECT_NE(out.failure().find("missing/QX002-"), std::string::npos) << out.failure();
  EXPECT_NE(out.failure().find("No such file or directory"), std::string::npos) << out.failure();
  EXPECT_EQ(out.close(), out.failure());
}

}  // namespace
}  // namespace qx
