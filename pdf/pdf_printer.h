#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printer/destination.h"
#include "printer/printer.h"

namespace qx {

// Where the printed grid stands on a PDF page, in points: 80 columns of 6
// points between margins of 11 columns, 66 lines of 11 points (a line
// printer's form length, more than the longest page a schedule prints).
struct PdfPageLayout {
  static constexpr double kPageWidth = 612;  // US Letter
  static constexpr double kPageHeight = 792;
  static constexpr double kColumnWidth = 6;
  static constexpr int kMarginColumns = 11;
  static constexpr double kLineHeight = 11;
  static constexpr int kLines = 66;
  static constexpr double kTop = (kPageHeight - kLines * kLineHeight) / 2;
  static constexpr double kLeft = kMarginColumns * kColumnWidth;
};

class PdfPages;

// Writes the printout as one PDF: US Letter, one PDF page per printed page,
// every character in a monospaced font on its own column so the columns
// stand as on paper. A form feed starts a new page; its line end is that
// page's first, empty line. No page follows the last form feed. Each page
// goes out at the feed that ends it, so a printout of any length is held a
// page at a time.
class PdfPrinter : public Printer {
 public:
  // `programName` and the title given later name the document. The
  // destination is opened at the first character printed, so one that
  // cannot be written shows up while the printout is still being made.
  PdfPrinter(std::string programName, std::unique_ptr<Destination> destination);
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  void setDocumentTitle(std::string_view title) override { title_ = std::string(title); }
  // The document's creation date, ISO 8601 ("2026-12-20T00:00:00"); unset,
  // it is the clock's, so the same printout made twice differs in it.
  void setCreationDate(std::string date) { creationDate_ = std::move(date); }
  const Destination& destination() const { return *destination_; }
  std::string destinationName() const override { return "pdf: " + destination_->fullName(); }
  std::string saidByDestination() const override { return destination_->saidOnOutput(); }

 protected:
  Status open() override;
  Status write(std::string_view plain) override;
  Status writeLineEnd() override;
  Status finish(bool printoutStands) override;

 private:
  using Page = std::vector<std::string>;

  std::string documentTitle() const;
  Status endPage();
  Status render();

  std::string programName_;
  std::unique_ptr<Destination> destination_;
  std::unique_ptr<PdfPages> renderer_;  // from open() to finish()
  std::string title_;
  std::string creationDate_;
  Page page_;  // the page being printed
  std::string pending_;  // its line not yet ended
  int pagesWritten_ = 0;
};

}  // namespace qx
