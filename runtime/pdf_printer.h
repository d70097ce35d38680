#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/printer.h"

namespace qx {

// Where the printed grid stands on a PDF page, in points: 80 columns of 6
// points between margins of 11 columns, 66 lines of 11 points (a line
// printer's form length, more than the longest page a schedule prints).
struct PdfPageLayout {
  static constexpr double kPageWidth = 612;  // US Letter
  static constexpr double kPageHeight = 792;
  static constexpr double kColumnWidth = 6;
  static constexpr int kColumns = 80;
  static constexpr int kMarginColumns = 11;
  static constexpr double kLineHeight = 11;
  static constexpr int kLines = 66;
  static constexpr double kTop = (kPageHeight - kLines * kLineHeight) / 2;
  static constexpr double kLeft = kMarginColumns * kColumnWidth;
};

// Collects the printout as pages and, on close, writes them as one PDF: US
// Letter, one PDF page per printed page, every line in a monospaced font so
// the columns stand as on paper. A form feed starts a new page; its line end
// is that page's first, empty line.
class PdfPrinter : public Printer {
 public:
  // `program` names the printout in the document title. The PDF goes to
  // `path`; when a file is already there a free suffixed name is taken
  // instead, so nothing is ever overwritten.
  PdfPrinter(std::string program, std::string path);
  ~PdfPrinter() override;
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;

  std::string close() override;
  std::string failure() const override { return failure_; }
  void setDocumentTitle(std::string_view title) override { title_ = std::string(title); }

  // The file the PDF is written to, once it is open; "" before.
  const std::string& filePath() const { return filePath_; }

 protected:
  void emit(std::string_view plain) override;
  void emitLineEnd() override;
  int column() const override { return static_cast<int>(pending_.size()) + 1; }

 private:
  using Page = std::vector<std::string>;

  // The file is taken at the first character printed, so a destination that
  // cannot be written shows up while the printout is still being made.
  void openFile();
  void fail(std::string reason);
  std::string documentTitle() const;

  std::string program_;
  std::string requestedPath_;
  std::string filePath_;
  std::string title_;
  std::vector<Page> pages_{Page{}};
  std::string pending_;
  std::FILE* file_ = nullptr;
  std::string failure_;
  bool closed_ = false;
};

}  // namespace qx
