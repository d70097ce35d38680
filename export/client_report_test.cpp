// The client report as its reader sees it: read back from the PDF by
// poppler, its pages, title and figures.
#include <gtest/gtest.h>

#include <fstream>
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

TEST(ClientReport, PagesTitleAndFiguresAsTheReaderSeesThem) {
  // $200,000 at 6% for 30 years from January 2027 with $200 extra a month:
  // 252 payments and 151,876.18 of interest, 1,199.10 a month as agreed (a
  // lender's schedule written apart in Python). At 45 table rows a page:
  // page 1, the 21 calendar years on one page, the 252 months on six.
  LoanAnswers loan;
  for (const auto& [field, text] : std::vector<std::pair<LoanField, std::string>>{
           {LoanField::amount, "200000"}, {LoanField::rate, ".06"},      {LoanField::years, "30"},
           {LoanField::firstMonth, "1"},  {LoanField::firstYear, "2027"}, {LoanField::extra, "200"},
           {LoanField::name, "MARIA JOSE\xCC\x81 LOPEZ"}}) {
    loan[field] = text;
  }
  ExportOptions options;
  options.format = "report";
  options.date = "01-03-2027";
  const Result<ScheduleJob, Refusals> job = readScheduleJob(loan, options);
  ASSERT_TRUE(job.ok());
  StringOutput output;
  ASSERT_TRUE(writeScheduleJob(*job, computeRequest(job->loan), output).isOk());
  ScratchFolder folder;
  std::ofstream(folder / "report.pdf", std::ios::binary) << output.bytes();

  const PdfInfo info = readPdfInfo(folder / "report.pdf");
  EXPECT_EQ(info.pages, 8);
  // The title as typed (E and a combining acute).
  EXPECT_EQ(info.title, "Mortgage schedule for MARIA JOSE\xCC\x81 LOPEZ");
  EXPECT_DOUBLE_EQ(info.width, 612);
  const std::vector<std::string> pages = pageTexts(folder / "report.pdf");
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

}  // namespace
}  // namespace qx
