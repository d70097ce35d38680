#include "pdf/pdf_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

#include "testing/memory_printer.h"
#include "testing/pdf_reader.h"
#include "printer/file_destinations.h"

namespace qx {
namespace {

namespace fs = std::filesystem;
using Script = std::function<void(Printer&)>;

class PdfPrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "qx-pdf-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  // `text` with each "{}" standing for the test's folder.
  std::string inFolder(std::string text) const {
    for (size_t at; (at = text.find("{}")) != std::string::npos;)
      text.replace(at, 2, folder_.string());
    return text;
  }

  // Prints `script` to a PDF and to memory; the PDF's path, and the memory
  // printout in `text`.
  std::string render(const Script& script, std::string& text, const std::string& title = "") {
    PdfPrinter pdf("QX002", std::make_unique<NewPathDestination>(path("out.pdf")));
    MemoryPrinter memory;
    if (!title.empty()) pdf.setDocumentTitle(title);
    script(pdf);
    script(memory);
    EXPECT_EQ(pdf.close(), Status::ok());
    text = memory.text();
    return pdf.destination().name();
  }

  fs::path folder_;
};

void continuationHeading(Printer& p, int16_t page) {
  p.print("AMORTIZATION SCHEDULE FOR: JOHN Q PUBLIC");
  p.tabTo(55);
  p.print("12-20-2026");
  p.tabTo(73);
  p.print("PAGE");
  p.printNumber(page);
  p.endLine();
  p.printLine(std::string(80, '='));
  p.printLine();
  p.printLine();
}

// A first page with columns of figures and a tab, a page that holds only a
// continuation heading, a last page, and the feed that ends the run.
void smallPrintout(Printer& p) {
  p.print("   AMORTIZATION SCHEDULE FOR");
  p.tabTo(73);
  p.printLine("PAGE 1");
  p.printLine("   =========================");
  p.printLine();
  p.printLine("   JOHN Q PUBLIC");
  p.printLine();
  p.printLine();
  p.printLine("             PAYMENT                  PRINCIPAL      INTEREST        BALANCE");
  p.printMaskedText("   \\  \\", "JAN");
  p.printMasked("   ####", {2027});
  p.printMasked("    $$#####,.##", {1028.62f});
  p.printMasked("     $$#####,.##", {28.62f, 1000, 99971.38f});
  p.endLine();
  p.printLine("\tINVESTOR'S STANDARD DEDUCTIONS HAVE BEEN USED.");
  for (int i = 0; i < 4; ++i) p.printLine();
  p.formFeed();
  continuationHeading(p, 2);
  p.formFeed();
  continuationHeading(p, 3);
  p.blanks(35);
  p.printLine("**********");
  p.printLine();
  p.formFeed();
}

TEST_F(PdfPrinterTest, EveryPageReadsBackAsPrintedOnUsLetter) {
  std::string text;
  std::string file = render(smallPrintout, text, "JOHN Q PUBLIC");

  std::vector<TextPage> pages = readPdfPages(file);
  EXPECT_EQ(pages, splitPrintout(text));
  ASSERT_EQ(pages.size(), 3u);
  // The line end of the form feed leaves the first line of the page empty.
  EXPECT_EQ(pages[1][0], "");
  EXPECT_EQ(pages[1][1].substr(0, 27), "AMORTIZATION SCHEDULE FOR: ");

  PdfInfo info = readPdfInfo(file);
  EXPECT_EQ(info.pages, 3);
  EXPECT_DOUBLE_EQ(info.width, 612);
  EXPECT_DOUBLE_EQ(info.height, 792);
  EXPECT_EQ(info.title, "QX002 - JOHN Q PUBLIC");
  ASSERT_EQ(info.fonts.size(), 1u);
  EXPECT_NE(info.fonts[0].find("DejaVuSansMono"), std::string::npos) << info.fonts[0];
}

TEST_F(PdfPrinterTest, TitleIsTheProgramAloneUntilANameIsGiven) {
  std::string text;
  std::string file = render([](Printer& p) { p.printLine("X"); }, text);
  EXPECT_EQ(readPdfInfo(file).title, "QX002");
}

// Prints `text` line by line; a line of "\f" is a form feed, and text
// after the last "\n" is left without its line end.
void printText(Printer& p, std::string_view text) {
  for (size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1)) {
    std::string_view line = text.substr(0, end);
    if (line == "\f") {
      p.formFeed();
    } else {
      p.printLine(line);
    }
  }
  p.print(text);
}

std::string numberedLines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "LINE " + std::to_string(i) + "\n";
  return text;
}

// "#", "##" after one empty line, "###" after two ... up to `longest`.
std::string runsOfEmptyLines(int longest) {
  std::string text;
  for (int run = 0; run <= longest; ++run)
    text += std::string(run + 1, '#') + std::string(run + 1, '\n');
  return text;
}

TextPage linesOf(const std::string& text) {
  TextPage page;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    page.push_back(text.substr(start, end - start));
  while (!page.empty() && page.back().empty()) page.pop_back();
  return page;
}

struct PagingCase {
  const char* name;
  std::string printed;
  std::vector<TextPage> pages;
};
void PrintTo(const PagingCase& c, std::ostream* out) { *out << c.name; }

class PdfPagingTest : public PdfPrinterTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(PdfPagingTest, FormFeedsMakeThePages) {
  std::string text;
  std::string file = render([](Printer& p) { printText(p, GetParam().printed); }, text);
  EXPECT_EQ(readPdfPages(file), GetParam().pages);
  EXPECT_EQ(readPdfInfo(file).pages, static_cast<int>(GetParam().pages.size()));
  EXPECT_EQ(splitPrintout(text), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, PdfPagingTest,
    ::testing::Values(
        PagingCase{"NoFeed", "ONE\n  TWO\n", {{"ONE", "  TWO"}}},
        PagingCase{"LastFeedAddsNoPage", "ONE\n\f\nTWO\n\f\n", {{"ONE"}, {"", "TWO"}}},
        PagingCase{"TextAfterLastFeedIsAPage", "ONE\n\f\n   TWO", {{"ONE"}, {"", "   TWO"}}},
        PagingCase{"FeedAfterFeedIsABlankPage", "ONE\n\f\n\f\nTWO\n", {{"ONE"}, {}, {"", "TWO"}}},
        PagingCase{
            "EmptyLinesAtTheTopStay", "\n\nA\n\n\n\nB\n\n\n", {{"", "", "A", "", "", "", "B"}}},
        PagingCase{
            "RunsOfEmptyLinesKeepTheirLength", runsOfEmptyLines(9), {linesOf(runsOfEmptyLines(9))}},
        PagingCase{"LongestPageFitsTheForm", numberedLines(66), {linesOf(numberedLines(66))}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each page's words top to bottom, left to right: pdftotext may give a
// column on the right after the lines on the left.
std::vector<std::vector<PdfWord>> wordsInReadingOrder(const std::string& file) {
  std::vector<std::vector<PdfWord>> pages = readPdfWords(file);
  for (std::vector<PdfWord>& words : pages)
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
      return std::pair(std::round(a.yMin), a.xMin) < std::pair(std::round(b.yMin), b.xMin);
    });
  return pages;
}

// A page longer than the form is set with closer lines, all of it on the
// paper; the page after it is set full size again.
TEST_F(PdfPrinterTest, PageLongerThanTheFormIsSetSmaller) {
  const int kLongPage = 100;
  std::string text;
  std::string file = render(
      [&](Printer& p) {
        printText(p, numberedLines(kLongPage));
        p.formFeed();
        printText(p, numberedLines(3));
      },
      text);

  std::vector<std::vector<PdfWord>> words = wordsInReadingOrder(file);
  ASSERT_EQ(words.size(), 2u);
  ASSERT_EQ(words[0].size(), 2u * kLongPage);
  const double squeezed = PdfPageLayout::kLineHeight * PdfPageLayout::kLines / kLongPage;
  for (int line = 0; line < kLongPage; ++line) {
    SCOPED_TRACE(line);
    const PdfWord& number = words[0][2 * line + 1];
    EXPECT_EQ(number.text, std::to_string(line + 1));
    EXPECT_NEAR(number.yMin - words[0][1].yMin, squeezed * line, 0.5);
    EXPECT_NEAR(number.xMin, PdfPageLayout::kLeft + 5 * PdfPageLayout::kColumnWidth, 0.5)
        << "the columns stay";
    EXPECT_LE(number.yMax, PdfPageLayout::kPageHeight);
  }
  ASSERT_EQ(words[1].size(), 6u);
  EXPECT_EQ(words[1][5].text, "3");
  EXPECT_NEAR(words[1][4].yMin - words[1][0].yMin, 2 * PdfPageLayout::kLineHeight, 0.5);
}

std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// An overflowing field makes a line longer than 80 columns: all of it stays
// on the paper, on the grid while it fits the right margin, smaller beyond.
TEST_F(PdfPrinterTest, OverflowingLinesStayWholeOnThePaper) {
  const std::vector<std::string> lines = {
      std::string(79, '-') + "+-+-+-+",  // 86 columns: into the margin, full size
      "   JAN   2027    $1,028.62   %$123,456,792.00   %$1,000,000,000.00     "
      "%$1,000,000,000.00",                               // 95 columns
      std::string(60, 'A') + " " + std::string(79, 'B'),  // 140 columns
  };
  std::string text;
  std::string file = render(
      [&](Printer& p) {
        for (const std::string& line : lines) p.printLine(line);
      },
      text);

  std::vector<std::vector<PdfWord>> words = readPdfWords(file);
  ASSERT_EQ(words.size(), 1u);
  std::vector<std::string> expected, found;
  for (const std::string& line : lines)
    for (const std::string& word : wordsOf(line)) expected.push_back(word);
  for (const PdfWord& word : words[0]) {
    found.push_back(word.text);
    EXPECT_GE(word.xMin, PdfPageLayout::kLeft - 0.5) << word.text;
    EXPECT_LE(word.xMax, PdfPageLayout::kPageWidth - 12) << word.text;
  }
  EXPECT_EQ(found, expected);
  EXPECT_EQ(readPdfPages(file)[0][0], lines[0]);
}

TEST_F(PdfPrinterTest, ByteThatIsNotUtf8PrintsAsQuestionMark) {
  std::string text;
  std::string file =
      render([](Printer& p) { p.printLine("   M\xDCLLER, J\xC3\x9CRGEN"); }, text, "M\xDCLLER");
  EXPECT_EQ(readPdfPages(file), (std::vector<TextPage>{{"   M?LLER, J\xC3\x9CRGEN"}}));
  EXPECT_EQ(readPdfInfo(file).title, "QX002 - M?LLER");
}

// Characters from a code point's count, not its bytes: UTF-8 takes two or
// three bytes for one column.
size_t columnsOf(std::string_view text) {
  return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// Names as typed: Latin-1, Latin Extended and a sign beyond them, each
// character on its own column, the title as typed too.
TEST_F(PdfPrinterTest, TypedNamesReadBackInTheirColumns) {
  const std::vector<std::string> lines = {
      "   JOS\xC3\x89 GARC\xC3\x8D""A MU\xC3\x91OZ                   12-20-2026        PAGE 1",
      "   \xC5\x81\xC3\x93""D\xC5\xB9, \xC5\xA0KODA \xC4\x8C""ESK\xC3\x81 D\xC3\xB8rum",
      "   PAID \xE2\x82\xAC 1.000,00 \xC3\x9F\xC3\xBF",
  };
  std::string text;
  std::string file = render(
      [&](Printer& p) {
        for (const std::string& line : lines) p.printLine(line);
      },
      text, "JOS\xC3\x89 GARC\xC3\x8D""A MU\xC3\x91OZ");

  EXPECT_EQ(readPdfPages(file), (std::vector<TextPage>{lines}));
  EXPECT_EQ(readPdfInfo(file).title, "QX002 - JOS\xC3\x89 GARC\xC3\x8D""A MU\xC3\x91OZ");
  std::vector<std::vector<PdfWord>> words = wordsInReadingOrder(file);
  ASSERT_EQ(words.size(), 1u);
  size_t next = 0;
  for (const std::string& line : lines) {
    size_t at = 0;
    for (const std::string& word : wordsOf(line)) {
      SCOPED_TRACE(word);
      at = line.find(word, at);
      ASSERT_LT(next, words[0].size());
      const PdfWord& found = words[0][next++];
      EXPECT_EQ(found.text, word);
      double column = PdfPageLayout::kLeft + PdfPageLayout::kColumnWidth *
                                                 static_cast<double>(columnsOf(line.substr(0, at)));
      at += word.size();
      EXPECT_NEAR(found.xMin, column, 0.5);
      EXPECT_NEAR(found.xMax - found.xMin, PdfPageLayout::kColumnWidth * columnsOf(word), 0.5);
    }
  }
  EXPECT_EQ(next, words[0].size());
}

// A script DejaVu lacks comes from an installed font that has it, two
// columns a character as on the screen; a combining mark sits on its
// letter's column. The columns are counted by hand from the lines.
TEST_F(PdfPrinterTest, WideScriptsAndCombiningMarksKeepTheScreensColumns) {
  const std::string chinese = "\xE7\x8E\x8B\xE5\xB0\x8F\xE6\x98\x8E";  // three wide characters
  const std::string accented = "JOSE\xCC\x81";                              // E and a combining acute
  std::string text;
  std::string file = render(
      [&](Printer& p) {
        p.printLine("   " + chinese + "  DATE");
        p.printLine("   " + accented + " GARCIA");
      },
      text);

  // Each piece pdftotext reads, the first of its columns and how many: a
  // wide character centred on its two, the mark on the E's column.
  struct Expected {
    std::string text;
    int column;
    int columns;
  };
  const std::vector<Expected> expected = {{"\xE7\x8E\x8B", 3, 2}, {"\xE5\xB0\x8F", 5, 2},
                                          {"\xE6\x98\x8E", 7, 2}, {"DATE", 11, 4},
                                          {"JOSE", 3, 4},         {"\xCC\x81", 6, 1},
                                          {"GARCIA", 8, 6}};
  std::vector<std::vector<PdfWord>> words = wordsInReadingOrder(file);
  ASSERT_EQ(words.size(), 1u);
  std::string read;
  for (const PdfWord& word : words[0]) read += word.text + " ";
  ASSERT_EQ(words[0].size(), expected.size()) << read;
  for (size_t i = 0; i < expected.size(); ++i) {
    const PdfWord& found = words[0][i];
    SCOPED_TRACE(found.text);
    // Read back as the characters, not as the font's missing-glyph box.
    EXPECT_EQ(found.text, expected[i].text);
    const double middle = PdfPageLayout::kLeft + PdfPageLayout::kColumnWidth * (expected[i].column +
                                                                                expected[i].columns / 2.0);
    // pdftotext boxes a mark by its advance, not its ink: within half a
    // column of its letter's middle, where a column of its own is a whole
    // column off.
    EXPECT_NEAR((found.xMin + found.xMax) / 2, middle, expected[i].text == "\xCC\x81" ? 3 : 1);
  }
  const std::vector<std::string> fonts = readPdfInfo(file).fonts;
  EXPECT_TRUE(std::any_of(fonts.begin(), fonts.end(),
                          [](const std::string& font) { return font.find("DejaVu") == std::string::npos; }))
      << "no font beside DejaVu";
}

// Keeps what it is sent; refuses every write from the `failingWrite`th on.
class MemoryDestination : public Destination {
 public:
  explicit MemoryDestination(std::string& bytes, int failingWrite = 0)
      : bytes_(bytes), failingWrite_(failingWrite) {}
  Status open() override { return Status::ok(); }
  Status write(std::string_view bytes) override {
    if (++writes_ == failingWrite_ || (failingWrite_ > 0 && writes_ > failingWrite_))
      return Status::failure("disk full");
    bytes_ += bytes;
    return Status::ok();
  }
  Status close() override { return Status::ok(); }
  std::string name() const override { return "memory"; }

 private:
  std::string& bytes_;
  int failingWrite_;
  int writes_ = 0;
};

void printPage(Printer& p, int number) {
  for (int line = 1; line <= 50; ++line)
    p.printLine("PAGE " + std::to_string(number) + " LINE " + std::to_string(line));
}

// A page goes out at the feed that ends it, and no sooner; the end of the
// document at close.
TEST_F(PdfPrinterTest, EachPageIsWrittenAtTheFeedThatEndsIt) {
  std::string bytes;
  PdfPrinter pdf("QX002", std::make_unique<MemoryDestination>(bytes));
  size_t sent = 0;
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    printPage(pdf, page);
    EXPECT_EQ(bytes.size(), sent) << "printing lines writes nothing";
    pdf.formFeed();
    EXPECT_GT(bytes.size(), sent) << "the feed writes the page";
    sent = bytes.size();
  }
  ASSERT_EQ(pdf.close(), Status::ok());
  EXPECT_GT(bytes.size(), sent) << "close writes the end of the document";

  std::ofstream(path("streamed.pdf"), std::ios::binary) << bytes;
  std::vector<TextPage> pages = readPdfPages(path("streamed.pdf"));
  ASSERT_EQ(pages.size(), 3u) << "no page after the last feed";
  EXPECT_EQ(pages[2].at(1), "PAGE 3 LINE 1");
  EXPECT_EQ(pages[2].at(50), "PAGE 3 LINE 50");
}

// A write that fails shows while the printout is still being made, and
// nothing more is sent after it.
TEST_F(PdfPrinterTest, FailedWriteStopsThePrintoutAtItsPage) {
  std::string bytes;
  PdfPrinter pdf("QX002", std::make_unique<MemoryDestination>(bytes, 2));
  for (int page = 1; page <= 3 && pdf.status().isOk(); ++page) {
    printPage(pdf, page);
    pdf.formFeed();
  }
  EXPECT_FALSE(pdf.status().isOk());
  const size_t sent = bytes.size();
  printPage(pdf, 4);
  Status closed = pdf.close();
  EXPECT_EQ(closed, pdf.status());
  EXPECT_NE(closed.reason().find("disk full"), std::string::npos) << closed;
  EXPECT_EQ(bytes.size(), sent);
}

TEST_F(PdfPrinterTest, ExistingFilesAreNeverOverwritten) {
  std::ofstream(path("out.pdf")) << "first";
  std::ofstream(path("out-1.pdf")) << "second";
  std::string text;
  std::string file = render([](Printer& p) { p.printLine("NEW"); }, text);

  EXPECT_EQ(file, path("out-2.pdf"));
  EXPECT_EQ(readPdfPages(file), (std::vector<TextPage>{{"NEW"}}));
  for (const auto& [name, content] : {std::pair{"out.pdf", "first"}, {"out-1.pdf", "second"}}) {
    std::ifstream in(path(name));
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, content) << name;
  }
}

TEST_F(PdfPrinterTest, NothingPrintedWritesNoFile) {
  PdfPrinter pdf("QX004", std::make_unique<NewPathDestination>(path("out.pdf")));
  EXPECT_EQ(pdf.close(), Status::ok());
  EXPECT_FALSE(fs::exists(path("out.pdf")));
}

TEST_F(PdfPrinterTest, JournalLearnsTheFileChosenAndThePages) {
  std::ofstream(path("out.pdf")) << "first";
  PdfPrinter pdf("QX002", std::make_unique<NewPathDestination>(path("out.pdf")));
  for (const char* page : {"ONE", "TWO"}) {
    pdf.printLine(page);
    pdf.formFeed();
  }
  EXPECT_EQ(pdf.close(), Status::ok());
  EXPECT_EQ(pdf.destinationName(), "pdf: " + path("out-1.pdf"));
  EXPECT_EQ(pdf.pagesPrinted(), 2);
  EXPECT_EQ(readPdfPages(path("out-1.pdf")).size(), 2u);
}

}  // namespace
}  // namespace qx
