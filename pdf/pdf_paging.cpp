#include "pdf/pdf_printer.h"

#include <algorithm>
#include <string>
#include <utility>

#include "pdf/pdf_pages.h"

namespace qx {
namespace {

bool isBlankPage(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
  });
}

}  // namespace

PdfPrinter::PdfPrinter(std::string programName, std::unique_ptr<Destination> destination)
    : programName_(std::move(programName)), destination_(std::move(destination)) {}

PdfPrinter::~PdfPrinter() { (void)close(); }

// The drawing library is loaded and its font checked before the
// destination is opened: a run that cannot make a PDF leaves no empty file
// behind.
Status PdfPrinter::open() {
  if (Status drawable = pdfDrawable(); !drawable.isOk()) return drawable;
  Status status = destination_->open();
  if (status.isOk()) renderer_.reset(pdfLibrary().makePages(*destination_));
  return status;
}

Status PdfPrinter::write(std::string_view plain) {
  for (size_t feed = plain.find('\f'); feed != std::string_view::npos; feed = plain.find('\f')) {
    pending_ += plain.substr(0, feed);
    if (!pending_.empty()) (void)writeLineEnd();
    plain.remove_prefix(feed + 1);
    if (Status status = endPage(); !status.isOk()) return status;
  }
  pending_ += plain;
  return Status::ok();
}

Status PdfPrinter::writeLineEnd() {
  page_.push_back(std::move(pending_));
  pending_.clear();
  return Status::ok();
}

Status PdfPrinter::endPage() {
  Status status = renderer_->addPage(page_);
  page_.clear();
  ++pagesWritten_;
  return status;
}

std::string PdfPrinter::documentTitle() const {
  return title_.empty() ? programName_ : programName_ + " - " + title_;
}

Status PdfPrinter::render() {
  if (!pending_.empty()) (void)writeLineEnd();
  // The feed that ends the printout leaves a page with no print on it.
  if (pagesWritten_ == 0 || !isBlankPage(page_)) {
    if (Status status = endPage(); !status.isOk()) return status;
  }
  renderer_->setTitle(documentTitle());
  if (!creationDate_.empty()) renderer_->setCreationDate(creationDate_);
  return renderer_->finish();
}

// Once the printout has failed the document is left unfinished; the
// destination is closed all the same.
Status PdfPrinter::finish(bool printoutStands) {
  Status status = Status::ok();
  if (printoutStands) {
    status = render();
  } else {
    renderer_->abandon();
  }
  renderer_.reset();
  return status.keepFirst(destination_->close());
}

}  // namespace qx
