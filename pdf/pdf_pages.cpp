#include "pdf/pdf_pages.h"

#include "module/program_module.h"

// Defined when the drawing is linked into the executable itself.
extern "C" qx::PdfPages* quorvalex_pdf_pages(qx::Destination& destination) __attribute__((weak));

namespace qx {
namespace {

PdfLibrary loadPdfLibrary() {
  if (quorvalex_pdf_pages != nullptr) return {quorvalex_pdf_pages, Status::ok()};
  const Result<void*, std::string> entry = moduleEntry(kPdfLibraryFile, kPdfPagesEntry);
  if (!entry) return {nullptr, Status::failure("cannot make a PDF: " + entry.error())};
  return {reinterpret_cast<PdfPagesMaker>(*entry), Status::ok()};
}

}  // namespace

const PdfLibrary& pdfLibrary() {
  static const PdfLibrary library = loadPdfLibrary();
  return library;
}

}  // namespace qx
