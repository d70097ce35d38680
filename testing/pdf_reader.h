#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// For tests: reads a PDF back through poppler-utils (pdfinfo, pdffonts,
// pdftotext), so a printout can be checked as the reader of the file sees it.

struct PdfInfo {
  int pages = 0;
  double width = 0;  // of the first page, in points
  double height = 0;
  std::string title;
  std::vector<std::string> fonts;  // as pdffonts names them
};

struct PdfWord {
  std::string text;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

using TextPage = std::vector<std::string>;

// Throws std::runtime_error when a tool fails.
PdfInfo readPdfInfo(const std::string& path);
std::vector<std::vector<PdfWord>> readPdfWords(const std::string& path);

// The text of each page on the printer's grid: the columns as pdftotext
// -layout reads them with the column width of PdfPageLayout, counted from
// the left margin; the lines where the words stand, from the top of the
// form; trailing blanks and empty lines cut.
std::vector<TextPage> readPdfPages(const std::string& path);

// A text printout cut the same way: a new page at each form feed, blanks
// and empty lines at the ends of a page cut, no page after the last feed.
std::vector<TextPage> splitPrintout(std::string_view text);

}  // namespace qx
