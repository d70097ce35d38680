#pragma once

#include <string>
#include <vector>

#include "printer/destination.h"
#include "status/status.h"

namespace qx {

// The drawing of one PDF document, written through to its destination a
// page at a time. It lives in a library of its own, the only code that links
// cairo, which a run loads at its first PDF printout: a text printout starts
// without cairo and the libraries it needs.
class PdfPages {
 public:
  virtual ~PdfPages() = default;
  // Draws the page, one string a printed line, and writes it out.
  virtual Status addPage(const std::vector<std::string>& lines) = 0;
  virtual void setTitle(const std::string& title) = 0;
  // ISO 8601 ("2026-12-20T00:00:00"); unset, the document has the clock's.
  virtual void setCreationDate(const std::string& date) = 0;
  // Writes out the end of the document.
  virtual Status finish() = 0;
  // The document will not be finished: nothing more reaches the destination.
  virtual void abandon() = 0;
};

// Starts a document on `destination`, which is open. The one entry point of
// the drawing library, under the name kPdfPagesEntry.
using PdfPagesMaker = PdfPages* (*)(Destination& destination);
inline constexpr char kPdfPagesEntry[] = "quorvalex_pdf_pages";
// The drawing library's file, beside the programs.
inline constexpr char kPdfLibraryFile[] = "quorvalex-pdf.so";

// The drawing library, loaded at the first call: linked into the executable
// itself (the tests do that), else the file beside the running program. A
// library that cannot be loaded gives no maker and says why.
struct PdfLibrary {
  PdfPagesMaker makePages = nullptr;
  Status status;
};
const PdfLibrary& pdfLibrary();

}  // namespace qx
