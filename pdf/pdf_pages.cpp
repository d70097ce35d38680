/*
 * Finds the PDF drawing's two entry points once per run and keeps the outcome, a failure included,
 * for later callers. The font check is not kept: pdfDrawable repeats it at each call.
 */
#include "pdf/pdf_pages.h"

#include "module/program_module.h"

// Defined when the drawing is linked into the executable itself.
extern "C" qx::PdfPages* quorvalex_pdf_pages(qx::Destination& destination) __attribute__((weak));
extern "C" void quorvalex_pdf_font_check(qx::Status& status) __attribute__((weak));

namespace qx {
namespace {

PdfLibrary loadPdfLibrary() {
  // A weak symbol left undefined has a null address, so this tells whether the drawing was linked
  // in.
  if (quorvalex_pdf_pages != nullptr) return {quorvalex_pdf_pages, quorvalex_pdf_font_check, Status::ok()};
  const Result<void*, std::string> entry = moduleEntry(kPdfLibraryFile, kPdfPagesEntry);
  // A failed first lookup is copied into check, so one test covers both.
  const Result<void*, std::string> check = entry ? moduleEntry(kPdfLibraryFile, kPdfFontCheckEntry) : entry;
  if (!check) return {nullptr, nullptr, Status::failure("cannot make a PDF: " + check.error())};
  return {reinterpret_cast<PdfPagesMaker>(*entry), reinterpret_cast<PdfFontCheck>(*check), Status::ok()};
}

}  // namespace

const PdfLibrary& pdfLibrary() {
  static const PdfLibrary library = loadPdfLibrary();
  return library;
}

Status pdfDrawable() {
  const PdfLibrary& library = pdfLibrary();
  if (!library.status.isOk()) return library.status;
  Status font;
  library.checkFont(font);
  return font;
}

}  // namespace qx
