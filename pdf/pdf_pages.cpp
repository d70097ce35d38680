#include "pdf/pdf_pages.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

// Defined when the drawing is linked into the executable itself.
extern "C" qx::PdfPages* quorvalex_pdf_pages(qx::Destination& destination) __attribute__((weak));
extern "C" void quorvalex_pdf_font_check(qx::Status& status) __attribute__((weak));

namespace qx {
namespace {

PdfLibrary loadPdfLibrary() {
  if (quorvalex_pdf_pages != nullptr) return {quorvalex_pdf_pages, quorvalex_pdf_font_check, Status::ok()};
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string path = (self.parent_path() / kPdfLibraryFile).string();
  // Loaded for the rest of the run: cairo keeps caches that outlive a document.
  void* library = error ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  void* entry = library != nullptr ? dlsym(library, kPdfPagesEntry) : nullptr;
  void* check = library != nullptr ? dlsym(library, kPdfFontCheckEntry) : nullptr;
  if (entry == nullptr || check == nullptr) {
    const char* why = error ? "no /proc/self/exe" : dlerror();
    return {nullptr, nullptr, Status::failure("cannot make a PDF: " + std::string(why != nullptr ? why : path))};
  }
  return {reinterpret_cast<PdfPagesMaker>(entry), reinterpret_cast<PdfFontCheck>(check), Status::ok()};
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
