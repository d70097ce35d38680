#include "pdf/pdf_printer.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <utility>

namespace qx {
namespace {

using Layout = PdfPageLayout;

// A line longer than 80 columns may run into the right margin as far as
// this before it is set smaller.
constexpr double kMinRightMargin = 18;
constexpr const char* kFontFamily = "DejaVu Sans Mono";

// cairo refuses text that is not UTF-8: a stray byte prints as '?', a
// control character as a blank.
std::string validUtf8(std::string_view text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = lead < 0x80           ? 1
                    : (lead >> 5) == 0x6  ? 2
                    : (lead >> 4) == 0xE  ? 3
                    : (lead >> 3) == 0x1E ? 4
                                          : 0;
    bool whole = length > 0 && i + length <= text.size();
    for (size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole && lead >= 0x20 && lead != 0x7F) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += lead < 0x20 || lead == 0x7F ? ' ' : '?';
      i += 1;
    }
  }
  return out;
}

// Sizes for one page: a page with more lines than the form holds is set
// in a smaller size and closer lines, on the same columns, rather than cut.
struct PageGeometry {
  double lineHeight = Layout::kLineHeight;
  double fontSize = 0;
};

class PdfRenderer {
 public:
  explicit PdfRenderer(Destination& destination) : destination_(destination) {
    surface_ = cairo_pdf_surface_create_for_stream(&PdfRenderer::write, this, Layout::kPageWidth,
                                                   Layout::kPageHeight);
    cr_ = cairo_create(surface_);
    cairo_select_font_face(cr_, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr_, 1);
    cairo_text_extents_t extents;
    cairo_text_extents(cr_, "M", &extents);
    // The size at which one character is as wide as one column.
    fontSize_ = Layout::kColumnWidth / (extents.x_advance > 0 ? extents.x_advance : 0.6);
    cairo_set_source_rgb(cr_, 0, 0, 0);
  }
  ~PdfRenderer() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void setTitle(const std::string& title) {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, validUtf8(title).c_str());
  }

  void addPage(const std::vector<std::string>& lines) {
    double squeeze = std::min(1.0, double(Layout::kLines) / std::max<size_t>(lines.size(), 1));
    PageGeometry page{Layout::kLineHeight * squeeze, fontSize_ * squeeze};
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].find_first_not_of(' ') == std::string::npos) continue;
      double baseline = Layout::kTop + page.lineHeight * (static_cast<double>(i) + 0.8);
      drawLine(validUtf8(lines[i]), page, baseline);
    }
    cairo_show_page(cr_);
  }

  // Writes out the end of the document.
  Status finish() {
    cairo_surface_finish(surface_);
    if (!written_.isOk()) return written_;
    cairo_status_t status = cairo_surface_status(surface_);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(cr_);
    if (status != CAIRO_STATUS_SUCCESS) {
      return Status::failure("cannot make the PDF for " + destination_.name() + ": " +
                             cairo_status_to_string(status));
    }
    return Status::ok();
  }

 private:
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfRenderer*>(closure);
    if (!self->written_.isOk()) return CAIRO_STATUS_WRITE_ERROR;
    self->written_ = self->destination_.write(
        std::string_view(reinterpret_cast<const char*>(data), length));
    return self->written_.isOk() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

  // Each character on its own column, so the columns line up even with a
  // font that is not quite of fixed pitch. A line too long for the paper
  // gets narrower columns and a smaller size, and stays whole.
  void drawLine(const std::string& text, const PageGeometry& page, double baseline) {
    cairo_set_font_size(cr_, page.fontSize);
    cairo_glyph_t* glyphs = nullptr;
    int glyphCount = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int clusterCount = 0;
    cairo_text_cluster_flags_t flags{};
    if (cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr_), Layout::kLeft, baseline,
                                         text.data(), static_cast<int>(text.size()), &glyphs,
                                         &glyphCount, &clusters, &clusterCount,
                                         &flags) != CAIRO_STATUS_SUCCESS)
      return;
    double room = Layout::kPageWidth - kMinRightMargin - Layout::kLeft;
    double column = std::min(Layout::kColumnWidth, room / std::max(glyphCount, 1));
    if (column < Layout::kColumnWidth)
      cairo_set_font_size(cr_, page.fontSize * column / Layout::kColumnWidth);
    for (int i = 0; i < glyphCount; ++i) {
      glyphs[i].x = Layout::kLeft + column * i;
      glyphs[i].y = baseline;
    }
    cairo_show_text_glyphs(cr_, text.data(), static_cast<int>(text.size()), glyphs, glyphCount,
                           clusters, clusterCount, flags);
    cairo_glyph_free(glyphs);
    cairo_text_cluster_free(clusters);
  }

  Destination& destination_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double fontSize_ = 10;
  Status written_;
};

bool isBlankPage(const std::vector<std::string>& lines) {
  return std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
    return line.find_first_not_of(' ') == std::string::npos;
  });
}

}  // namespace

PdfPrinter::PdfPrinter(std::string programName, std::unique_ptr<Destination> destination)
    : programName_(std::move(programName)), destination_(std::move(destination)) {}

PdfPrinter::~PdfPrinter() { (void)close(); }

Status PdfPrinter::write(std::string_view plain) {
  for (size_t feed = plain.find('\f'); feed != std::string_view::npos; feed = plain.find('\f')) {
    pending_ += plain.substr(0, feed);
    if (!pending_.empty()) (void)writeLineEnd();
    pages_.emplace_back();
    plain.remove_prefix(feed + 1);
  }
  pending_ += plain;
  return Status::ok();
}

Status PdfPrinter::writeLineEnd() {
  pages_.back().push_back(std::move(pending_));
  pending_.clear();
  return Status::ok();
}

std::string PdfPrinter::documentTitle() const {
  return title_.empty() ? programName_ : programName_ + " - " + title_;
}

Status PdfPrinter::render() {
  if (!pending_.empty()) pages_.back().push_back(std::move(pending_));
  // The feed that ends the printout leaves a page with no print on it.
  if (pages_.size() > 1 && isBlankPage(pages_.back())) pages_.pop_back();
  PdfRenderer renderer(*destination_);
  renderer.setTitle(documentTitle());
  for (const Page& page : pages_) renderer.addPage(page);
  return renderer.finish();
}

// Once the printout has failed nothing is rendered; the destination is
// closed all the same.
Status PdfPrinter::finish(bool printoutStands) {
  Status status = printoutStands ? render() : Status::ok();
  return status.keepFirst(destination_->close());
}

}  // namespace qx
