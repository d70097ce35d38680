#include "pdf/pdf_printer.h"
#include "pdf/pdf_pages.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "text/utf8.h"

namespace qx {
namespace {

using Layout = PdfPageLayout;

// A line longer than 80 columns may run into the right margin as far as
// this before it is set smaller.
constexpr double kMinRightMargin = 18;
constexpr const char* kFontFamily = "DejaVu Sans Mono";
constexpr char32_t kStrayByte = U'?';
constexpr int kKeptHeap = 2 << 20;

// The characters of `text`, one call of `each(codePoint)` a character. A
// byte that does not begin a whole UTF-8 sequence is a stray '?', a control
// character a blank.
template <typename Each>
void forEachCodePoint(std::string_view text, Each each) {
  while (!text.empty()) {
    const CodePoint character = firstCodePoint(text, kStrayByte);
    const char32_t code = character.code;
    each(code < 0x20 || code == 0x7F ? U' ' : code);
    text.remove_prefix(character.length);
  }
}

// The text as cairo takes it: whole UTF-8, a stray byte as '?', a control
// character as a blank.
std::string validUtf8(std::string_view text) {
  std::string out;
  forEachCodePoint(text, [&](char32_t code) { appendUtf8(out, code); });
  return out;
}

// Sizes for one page: a page with more lines than the form holds is set
// in a smaller size and closer lines, on the same columns, rather than cut.
struct PageGeometry {
  double lineHeight = Layout::kLineHeight;
  double fontSize = 0;
};

// The font's glyph of each character, looked up once: shaping a monospaced
// line is one glyph per character, so a line needs no text layout.
class GlyphTable {
 public:
  explicit GlyphTable(cairo_scaled_font_t* font) : font_(font) { low_.fill(kUnknown); }

  unsigned long glyphOf(char32_t code) {
    if (code < low_.size()) {
      if (low_[code] == kUnknown) low_[code] = lookUp(code);
      return low_[code];
    }
    auto [at, added] = high_.try_emplace(code, 0);
    if (added) at->second = lookUp(code);
    return at->second;
  }

 private:
  static constexpr unsigned long kUnknown = ~0UL;

  unsigned long lookUp(char32_t code) const {
    std::string utf8;
    appendUtf8(utf8, code);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    unsigned long glyph = 0;  // the font's "missing" glyph
    if (cairo_scaled_font_text_to_glyphs(font_, 0, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         &glyphs, &count, nullptr, nullptr,
                                         nullptr) == CAIRO_STATUS_SUCCESS &&
        count == 1)
      glyph = glyphs[0].index;
    cairo_glyph_free(glyphs);
    return glyph;
  }

  cairo_scaled_font_t* font_;
  // Latin-1 and Latin Extended straight by code point, the rest by lookup.
  std::array<unsigned long, 0x250> low_;
  std::unordered_map<char32_t, unsigned long> high_;
};

}  // namespace

// One PDF document written through to its destination as it is drawn.
class PdfRenderer final : public PdfPages {
 public:
  explicit PdfRenderer(Destination& destination) : destination_(destination) {
    // cairo frees its page buffers at every page and takes them again for
    // the next; a little memory kept at the top of the heap spares the
    // kernel about a thousand page faults a page.
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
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
    glyphs_.emplace(cairo_get_scaled_font(cr_));
  }
  ~PdfRenderer() override {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
  }
  PdfRenderer(const PdfRenderer&) = delete;
  PdfRenderer& operator=(const PdfRenderer&) = delete;

  void setTitle(const std::string& title) override {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, validUtf8(title).c_str());
  }

  // Draws the page and writes it out.
  Status addPage(const std::vector<std::string>& lines) override {
    double squeeze = std::min(1.0, double(Layout::kLines) / std::max<size_t>(lines.size(), 1));
    PageGeometry page{Layout::kLineHeight * squeeze, fontSize_ * squeeze};
    for (size_t i = 0; i < lines.size(); ++i) {
      double baseline = Layout::kTop + page.lineHeight * (static_cast<double>(i) + 0.8);
      placeLine(lines[i], page, baseline);
    }
    showPlaced();
    cairo_show_page(cr_);
    return status();
  }

  // Writes out the end of the document.
  Status finish() override {
    cairo_surface_finish(surface_);
    return status();
  }

  // The document will not be finished: nothing more reaches the destination.
  void abandon() override { abandoned_ = true; }

 private:
  static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfRenderer*>(closure);
    if (self->abandoned_ || !self->written_.isOk()) return CAIRO_STATUS_WRITE_ERROR;
    self->written_ = self->destination_.write(
        std::string_view(reinterpret_cast<const char*>(data), length));
    return self->written_.isOk() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
  }

  Status status() const {
    if (!written_.isOk()) return written_;
    cairo_status_t status = cairo_surface_status(surface_);
    if (status == CAIRO_STATUS_SUCCESS) status = cairo_status(cr_);
    if (status != CAIRO_STATUS_SUCCESS) {
      return Status::failure("cannot make the PDF for " + destination_.name() + ": " +
                             cairo_status_to_string(status));
    }
    return Status::ok();
  }

  // Each character on its own column, so the columns line up even with a
  // font that is not quite of fixed pitch. A line too long for the paper
  // gets narrower columns and a smaller size, and stays whole. Blanks
  // leave their column empty: a gap costs cairo less than blank glyphs.
  void placeLine(std::string_view text, const PageGeometry& page, double baseline) {
    line_.clear();
    forEachCodePoint(text, [&](char32_t code) { line_.push_back(code); });
    if (std::all_of(line_.begin(), line_.end(), [](char32_t code) { return code == U' '; })) return;
    double room = Layout::kPageWidth - kMinRightMargin - Layout::kLeft;
    double column = std::min(Layout::kColumnWidth, room / static_cast<double>(line_.size()));
    double size = page.fontSize * column / Layout::kColumnWidth;
    if (size != placedSize_) showPlaced();
    placedSize_ = size;
    for (size_t i = 0; i < line_.size(); ++i) {
      if (line_[i] == U' ') continue;
      placed_.push_back(cairo_glyph_t{glyphs_->glyphOf(line_[i]),
                                      Layout::kLeft + column * static_cast<double>(i), baseline});
    }
  }

  // The glyphs placed so far, in one call for all the lines of one size.
  void showPlaced() {
    if (placed_.empty()) return;
    if (placedSize_ != currentSize_) cairo_set_font_size(cr_, placedSize_);
    currentSize_ = placedSize_;
    cairo_show_glyphs(cr_, placed_.data(), static_cast<int>(placed_.size()));
    placed_.clear();
  }

  Destination& destination_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double fontSize_ = 10;
  double currentSize_ = 1;  // cairo's font size now
  std::optional<GlyphTable> glyphs_;
  std::u32string line_;  // the characters of the line being placed
  std::vector<cairo_glyph_t> placed_;
  double placedSize_ = 0;
  Status written_;
  bool abandoned_ = false;
};

}  // namespace qx

// The drawing library's entry point (pdf/pdf_pages.h).
extern "C" __attribute__((visibility("default"))) qx::PdfPages* quorvalex_pdf_pages(
    qx::Destination& destination) {
  return new qx::PdfRenderer(destination);
}
