// The client report as its reader sees it: read back from the PDF by
// poppler, its pages, title and figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "export/byte_output.h"
#include "export/schedule_job.h"
#include "testing/pdf_reader.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

// The words of every page, each page's joined by blanks.
std::vector<std::string> pageTexts(const std::string& path) {
  std::vector<std::string> pages;
  for (const std::vector<PdfWord>& words : readPdfWords(path)) {
    std::string text;
    for (const PdfWord& word : words) text += word.text + " ";
    pages.push_back(text);
  }
  return pages;
}

// The lines of a page as they stand on it: its words by their height, each
// line's from the left. A table's row is one line, whatever order its cells
// were set in.
std::vector<std::string> pageLines(const std::vector<PdfWord>& words) {
  std::map<long, std::map<double, std::string>> lines;
  for (const PdfWord& word : words) lines[std::lround(word.yMin)][word.xMin] = word.text;
  std::vector<std::string> texts;
  for (const auto& [y, line] : lines) {
    std::string text;
    for (const auto& [x, word] : line) text += (text.empty() ? "" : " ") + word;
    texts.push_back(text);
  }
  return texts;
}

// The client report of `answers`, dated `date`, written into `folder`; its path.
std::string reportIn(const ScratchFolder& folder, const std::vector<std::pair<LoanField, std::string>>& answers,
                     const std::string& date) {
  LoanAnswers loan;
  for (const auto& [field, text] : answers) loan[field] = text;
  ExportOptions options;
  options.format = "report";
  options.date = date;
  const Result<ScheduleJob, Refusals> job = readScheduleJob(loan, options);
  EXPECT_TRUE(job.ok());
  StringOutput output;
  if (job) {
    EXPECT_TRUE(writeScheduleJob(*job, computeRequest(job->loan), output).isOk());
  }
  const std::string path = folder / "report.pdf";
  std::ofstream(path, std::ios::binary) << output.bytes();
  return path;
}

TEST(ClientReport, PagesTitleAndFiguresAsTheReaderSeesThem) {
  // $200,000 at 6% for 30 years from January 2027 with $200 extra a month:
  // 252 payments and 151,876.18 of interest, 1,199.10 a month as agreed (a
  // lender's schedule written apart in Python). At 45 table rows a page:
  // page 1, the 21 calendar years on one page, the 252 months on six.
  ScratchFolder folder;
  const std::string report = reportIn(folder,
                                      {{LoanField::amount, "200000"},
                                       {LoanField::rate, ".06"},
                                       {LoanField::years, "30"},
                                       {LoanField::firstMonth, "1"},
                                       {LoanField::firstYear, "2027"},
                                       {LoanField::extra, "200"},
                                       {LoanField::name, "MARIA JOSE\xCC\x81 LOPEZ"}},
                                      "01-03-2027");

  const PdfInfo info = readPdfInfo(report);
  EXPECT_EQ(info.pages, 8);
  // The title as typed (E and a combining acute).
  EXPECT_EQ(info.title, "Mortgage schedule for MARIA JOSE\xCC\x81 LOPEZ");
  EXPECT_DOUBLE_EQ(info.width, 612);
  const std::vector<std::string> pages = pageTexts(report);
  ASSERT_EQ(pages.size(), 8u);
  EXPECT_NE(pages[0].find("January 3, 2027"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("$151,876.18"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("$1,199.10"), std::string::npos) << pages[0];
  // The text layer reads as the page looks: words whole, not split at a
  // kerned pair ("T otal"), the accented letter composed.
  EXPECT_NE(pages[0].find("Total interest"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Time saved"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find(" 9 years "), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("MARIA JOS\xC3\x89 LOPEZ"), std::string::npos) << pages[0];
  EXPECT_NE(pages[0].find("Page 1 of 8"), std::string::npos) << pages[0];
  EXPECT_NE(pages[7].find("Page 8 of 8"), std::string::npos) << pages[7];
  // The months start on page 3, their header row on each of their pages,
  // each heading a whole word ("Payment", never "Payme-" over a figure).
  for (size_t page = 2; page < pages.size(); ++page) {
    EXPECT_NE(pages[page].find("Payment Month Year Amount Principal Extra Interest Balance "), std::string::npos)
        << pages[page].substr(0, 200);
  }
}

// The anchor loan with the home's answers ($162,000 at 3.875% on a
// $180,000 home, the figures of cli/whole_payment_test.cpp): the whole
// monthly payment on page 1, its parts year by year on the page after the
// year table, then the months.
TEST(ClientReport, TheWholePaymentOnPageOneAndItsYearsAfterTheYearTable) {
  ScratchFolder folder;
  const std::string report = reportIn(folder,
                                      {{LoanField::homePrice, "180000"},
                                       {LoanField::downPayment, "10%"},
                                       {LoanField::rate, "3.875%"},
                                       {LoanField::years, "30"},
                                       {LoanField::firstMonth, "1"},
                                       {LoanField::firstYear, "2025"},
                                       {LoanField::propertyTax, "2160"},
                                       {LoanField::insurance, "1200"},
                                       {LoanField::hoa, "50"},
                                       {LoanField::pmiMonthly, "82.35"}},
                                      "01-03-2025");

  const std::vector<std::string> pages = pageTexts(report);
  // Page 1, the 30 years, their parts, and 360 months at 45 a page.
  ASSERT_EQ(pages.size(), 11u);
  for (const char* shown : {"The whole monthly payment", "$1,174.13 a month", "From September 2031: $1,091.78",
                            "Mortgage insurance ends August 2031 (78% of the original value)", "82.35 a month",
                            "Loan-to-value at the start: 90.00%"}) {
    EXPECT_NE(pages[0].find(shown), std::string::npos) << shown << " in " << pages[0];
  }
  EXPECT_NE(pages[2].find("Year by year: the whole payment"), std::string::npos) << pages[2];
  // The year the insurance ends: 7 of its 12 payments carry it (80 in all).
  const std::vector<std::string> lines = pageLines(readPdfWords(report)[2]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "2031 12 $9,141.36 $2,160.00 $1,200.00 $600.00 $658.80 $13,760.16"),
            lines.end())
      << pages[2];
}

// With a closing: the cost of credit on a page of its own after page 1,
// each figure with its line of what it means (the figures of
// cli/cost_of_credit_test.cpp).
TEST(ClientReport, TheCostOfCreditOnThePageAfterPageOne) {
  ScratchFolder folder;
  const std::string report = reportIn(folder,
                                      {{LoanField::amount, "162000"},
                                       {LoanField::rate, "3.875%"},
                                       {LoanField::years, "30"},
                                       {LoanField::firstMonth, "2"},
                                       {LoanField::firstYear, "2025"},
                                       {LoanField::closingDate, "12-16-2024"}},
                                      "12-16-2024");

  const std::vector<std::string> pages = pageTexts(report);
  // Page 1, the cost of credit, the 30 years, 360 months at 45 a page.
  ASSERT_EQ(pages.size(), 11u);
  for (const char* shown :
       {"The cost of credit", "Total Interest Percentage (TIP) 69.458%", "In 5 Years: principal paid off $15,772.58",
        "Prepaid interest $279.04", "This is not your interest rate.", "Page 2 of 11"}) {
    EXPECT_NE(pages[1].find(shown), std::string::npos) << shown << " in " << pages[1];
  }
  EXPECT_EQ(pages[0].find("The cost of credit"), std::string::npos);
}

// Whether two words' boxes on a page cross: a text set over another.
bool overprinted(const PdfWord& a, const PdfWord& b) {
  return a.xMin < b.xMax && b.xMin < a.xMax && a.yMin < b.yMax && b.yMin < a.yMax;
}

// A page 1 with no room left: an adjustable rate at its worst, a what-if,
// a tax rate and the whole monthly payment fill it, so the chart, which
// would not fit at half its size, has page 2 to itself. On no page does a
// word stand over another (the chart's labels over the notes, as it once
// did), and the summary names the payoff once.
TEST(ClientReport, AFullFirstPageLeavesTheChartAPageOfItsOwnAndNothingOverprints) {
  ScratchFolder folder;
  const std::string report = reportIn(folder,
                                      {{LoanField::kind, "adjustable"},
                                       {LoanField::amount, "400000"},
                                       {LoanField::rate, "5.5%"},
                                       {LoanField::years, "30"},
                                       {LoanField::fixedYears, "5"},
                                       {LoanField::adjustMonths, "12"},
                                       {LoanField::margin, "2.75%"},
                                       {LoanField::firstCap, "2%"},
                                       {LoanField::periodicCap, "2%"},
                                       {LoanField::lifetimeCap, "5%"},
                                       {LoanField::worstCase, "yes"},
                                       {LoanField::extra, "100"},
                                       {LoanField::tax, ".22"},
                                       {LoanField::homePrice, "500000"},
                                       {LoanField::propertyTax, "1%"},
                                       {LoanField::insurance, "1200"},
                                       {LoanField::hoa, "50"},
                                       {LoanField::firstMonth, "1"},
                                       {LoanField::firstYear, "2027"}},
                                      "12-20-2026");

  const std::vector<std::vector<PdfWord>> words = readPdfWords(report);
  ASSERT_GE(words.size(), 3u);
  const std::vector<std::string> pages = pageTexts(report);
  EXPECT_NE(pages[0].find("The whole monthly payment"), std::string::npos) << pages[0];
  EXPECT_EQ(pages[0].find("Paid each year"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("The loan over time"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("Paid each year"), std::string::npos) << pages[1];
  EXPECT_NE(pages[1].find("Page 2 of " + std::to_string(pages.size())), std::string::npos) << pages[1];
  // "Paid off" with the what-if, and "As agreed: Paid off"; not a third time
  // as "December 2056 instead of December 2056".
  size_t paidOff = 0;
  for (size_t at = pages[0].find("Paid off"); at != std::string::npos; at = pages[0].find("Paid off", at + 1)) ++paidOff;
  EXPECT_EQ(paidOff, 2u) << pages[0];
  EXPECT_EQ(pages[0].find("instead of"), std::string::npos) << pages[0];
  for (size_t page = 0; page < words.size(); ++page) {
    for (size_t i = 0; i < words[page].size(); ++i) {
      for (size_t j = i + 1; j < words[page].size(); ++j) {
        EXPECT_FALSE(overprinted(words[page][i], words[page][j]))
            << "page " << page + 1 << ": " << words[page][i].text << " over " << words[page][j].text;
      }
    }
  }
}

// A name with no blank, longer than a line: broken inside, every word of
// the page within its width (612 points), none off the right edge.
TEST(ClientReport, ANameLongerThanALineBreaksWithinThePage) {
  ScratchFolder folder;
  const std::string name(90, 'W');
  const std::string report = reportIn(folder,
                                      {{LoanField::amount, "300000"},
                                       {LoanField::rate, "6.5%"},
                                       {LoanField::years, "30"},
                                       {LoanField::firstMonth, "1"},
                                       {LoanField::firstYear, "2027"},
                                       {LoanField::name, name}},
                                      "01-03-2027");

  const std::vector<PdfWord> words = readPdfWords(report)[0];
  size_t ws = 0;
  for (const PdfWord& word : words) {
    EXPECT_GE(word.xMin, 0) << word.text;
    EXPECT_LE(word.xMax, 612) << word.text;
    for (char c : word.text) ws += c == 'W';
  }
  // The title, the address and the foot each hold the whole name.
  EXPECT_EQ(ws, 3 * name.size());
}

}  // namespace
}  // namespace qx
