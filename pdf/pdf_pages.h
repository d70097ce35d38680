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

// Whether the page font can be drawn with: fontconfig finds a font file for
// it, cairo loads it, and it has every printable ASCII character, the
// figures and rules of a printout. Without one cairo would draw a stand-in
// of its own and the pages would come out without their text. The font
// found stays loaded. Any thread. The library's second entry point, under
// the name kPdfFontCheckEntry.
using PdfFontCheck = void (*)(Status& status);
inline constexpr char kPdfFontCheckEntry[] = "quorvalex_pdf_font_check";

// The drawing library, loaded at the first call: linked into the executable
// itself (the tests do that), else the file beside the running program. A
// library that cannot be loaded gives no entry points and says why.
struct PdfLibrary {
  PdfPagesMaker makePages = nullptr;
  PdfFontCheck checkFont = nullptr;
  Status status;
};
const PdfLibrary& pdfLibrary();

// Whether a PDF can be drawn here: the library loads and its page font is
// usable; why not, on one line. Asked before anything of a PDF is written.
// Any thread.
Status pdfDrawable();

}  // namespace qx
