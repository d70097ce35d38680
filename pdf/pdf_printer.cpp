#include "pdf/pdf_printer.h"
#include "pdf/pdf_pages.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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

// A control character prints as a blank, a stray byte as '?'.
char32_t printedCode(char32_t code) { return code < 0x20 || code == 0x7F ? U' ' : code; }

// The characters of `text`, one call of `each(codePoint)` a character. A
// byte that does not begin a whole UTF-8 sequence is a stray '?', a control
// character a blank.
template <typename Each>
void forEachCodePoint(std::string_view text, Each each) {
  while (!text.empty()) {
    const CodePoint character = firstCodePoint(text, kStrayByte);
    each(printedCode(character.code));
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

// A character of a line: its code and the columns it takes (0 for a
// combining mark, 2 for a wide character).
struct LineCharacter {
  char32_t code;
  int columns;
};

// Where a character's glyph comes from and how it sits on its columns.
struct Glyph {
  size_t font = 0;       // 0: the page font; else a fallback found by fontconfig
  unsigned long index = 0;  // 0: the font's "missing" glyph
  // From the left of its column, in columns: 0 for a character of the page
  // font on one column; a glyph of another width is centred on its columns,
  // a combining mark on its letter's.
  double offset = 0;
};

// The glyph of `code` in `font`, or 0 when the font lacks it.
unsigned long glyphIn(cairo_scaled_font_t* font, char32_t code) {
  std::string utf8;
  appendUtf8(utf8, code);
  cairo_glyph_t* glyphs = nullptr;
  int count = 0;
  unsigned long glyph = 0;
  if (cairo_scaled_font_text_to_glyphs(font, 0, 0, utf8.data(), static_cast<int>(utf8.size()), &glyphs,
                                       &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
      count == 1)
    glyph = glyphs[0].index;
  cairo_glyph_free(glyphs);
  return glyph;
}

// The page font and, for a character it lacks (a Chinese name, say), the
// installed font fontconfig offers for it; each character looked up once.
// Shaping a monospaced line is one glyph per character, so a line needs no
// text layout.
class FontSet {
 public:
  // `emColumns`: the columns one em of the page font takes.
  FontSet(cairo_font_face_t* pageFace, double emColumns) : emColumns_(emColumns) {
    addFont(cairo_font_face_reference(pageFace));
    low_.fill(Glyph{kUnknown});
  }
  ~FontSet() {
    for (const Font& font : fonts_) {
      cairo_scaled_font_destroy(font.scaled);
      cairo_font_face_destroy(font.face);
    }
  }
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  cairo_font_face_t* face(size_t font) const { return fonts_[font].face; }

  const Glyph& glyphOf(LineCharacter character) {
    if (character.code < low_.size() && character.columns == 1) {
      Glyph& glyph = low_[character.code];
      if (glyph.font == kUnknown) glyph = lookUp(character);
      return glyph;
    }
    auto [at, added] = high_.try_emplace(character.code);
    if (added) at->second = lookUp(character);
    return at->second;
  }

 private:
  static constexpr size_t kUnknown = ~size_t{0};

  struct Font {
    cairo_font_face_t* face;
    cairo_scaled_font_t* scaled;  // at one point, for lookups and extents
    std::string file;             // fontconfig's file and face index
  };

  size_t addFont(cairo_font_face_t* face, std::string file = "") {
    cairo_matrix_t size;
    cairo_matrix_t device;
    cairo_matrix_init_identity(&size);
    cairo_matrix_init_identity(&device);
    cairo_font_options_t* options = cairo_font_options_create();
    fonts_.push_back(Font{face, cairo_scaled_font_create(face, &size, &device, options), std::move(file)});
    cairo_font_options_destroy(options);
    return fonts_.size() - 1;
  }

  Glyph lookUp(LineCharacter character) {
    Glyph glyph{0, glyphIn(fonts_[0].scaled, character.code)};
    if (glyph.index == 0) {
      if (std::optional<size_t> fallback = fallbackFor(character.code)) {
        glyph = Glyph{*fallback, glyphIn(fonts_[*fallback].scaled, character.code)};
      }
    }
    if (glyph.font != 0 || character.columns != 1) glyph.offset = centred(glyph, character.columns);
    return glyph;
  }

  // The offset that centres the glyph on its columns; a mark, on the column
  // before it, its letter's.
  double centred(const Glyph& glyph, int columns) const {
    cairo_glyph_t one{glyph.index, 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(fonts_[glyph.font].scaled, &one, 1, &extents);
    if (columns == 0) {
      return (1 - extents.width * emColumns_) / 2 - extents.x_bearing * emColumns_;
    }
    return (columns - extents.x_advance * emColumns_) / 2;
  }

  // The installed font fontconfig ranks first of those that have `code`.
  std::optional<size_t> fallbackFor(char32_t code) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFontFamily));
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, code);
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcCharSetDestroy(wanted);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcFontSet* sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    std::optional<size_t> found;
    for (int i = 0; sorted != nullptr && i < sorted->nfont && !found; ++i) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
          !FcCharSetHasChar(has, code))
        continue;
      found = fontFor(sorted->fonts[i]);
    }
    if (sorted != nullptr) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    return found;
  }

  // The font of a fontconfig match, added once.
  size_t fontFor(FcPattern* match) {
    FcChar8* path = nullptr;
    int index = 0;
    FcPatternGetString(match, FC_FILE, 0, &path);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    std::string file = std::string(path != nullptr ? reinterpret_cast<const char*>(path) : "") + "#" +
                       std::to_string(index);
    for (size_t font = 1; font < fonts_.size(); ++font) {
      if (fonts_[font].file == file) return font;
    }
    return addFont(cairo_ft_font_face_create_for_pattern(match), file);
  }

  double emColumns_;
  std::vector<Font> fonts_;
  // Latin-1 and Latin Extended straight by code point, the rest by lookup.
  std::array<Glyph, 0x250> low_;
  std::unordered_map<char32_t, Glyph> high_;
};

// The page font, as the renderer selects it, loaded and checked; see
// PdfFontCheck. The first one found usable is kept for the rest of the run,
// so that a drawing later needs no file of it opened again (a process with
// no descriptor to spare draws all the same).
Status pageFontStatus() {
  cairo_font_face_t* face = cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_matrix_t size;
  cairo_matrix_init_identity(&size);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &size, options);
  cairo_font_options_destroy(options);
  cairo_font_face_destroy(face);
  // Without a font file cairo stands in its own drawn font (a user font).
  const bool loaded =
      cairo_scaled_font_status(font) == CAIRO_STATUS_SUCCESS && cairo_scaled_font_get_type(font) == CAIRO_FONT_TYPE_FT;
  char32_t lacked = 0;
  for (char32_t code = 0x21; code < 0x7F && loaded && lacked == 0; ++code) {
    if (glyphIn(font, code) == 0) lacked = code;
  }
  char reason[160] = "";
  if (!loaded) {
    std::snprintf(reason, sizeof reason, "no usable font: fontconfig finds no %s (fonts-dejavu-core)", kFontFamily);
  } else if (lacked != 0) {
    std::snprintf(reason, sizeof reason, "no usable font: the one found for %s lacks U+%04X", kFontFamily,
                  static_cast<unsigned>(lacked));
  }
  const Status status = reason[0] == '\0' ? Status::ok() : Status::failure(reason);
  static std::atomic<cairo_scaled_font_t*> kept{nullptr};
  cairo_scaled_font_t* none = nullptr;
  if (!status.isOk() || !kept.compare_exchange_strong(none, font)) cairo_scaled_font_destroy(font);
  return status;
}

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
    fonts_.emplace(cairo_get_font_face(cr_), fontSize_ / Layout::kColumnWidth);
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
  void setCreationDate(const std::string& date) override {
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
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

  // Each character on its own columns, so the columns line up even with a
  // font that is not quite of fixed pitch: one column, two for a wide
  // character, a combining mark on its letter's. A line too long for the
  // paper gets narrower columns and a smaller size, and stays whole. Blanks
  // leave their column empty: a gap costs cairo less than blank glyphs.
  void placeLine(std::string_view text, const PageGeometry& page, double baseline) {
    line_.clear();
    int columns = 0;
    while (!text.empty()) {
      const auto lead = static_cast<unsigned char>(text.front());
      // ASCII, every figure and rule of a schedule: one byte, one column.
      const CodePoint character = lead < 0x80 ? CodePoint{lead, 1} : firstCodePoint(text, kStrayByte);
      const int width = lead < 0x80 ? 1 : firstCharacter(text).width;
      line_.push_back(LineCharacter{printedCode(character.code), width});
      columns += width;
      text.remove_prefix(character.length);
    }
    if (std::all_of(line_.begin(), line_.end(), [](LineCharacter c) { return c.code == U' '; })) return;
    double room = Layout::kPageWidth - kMinRightMargin - Layout::kLeft;
    double column = std::min(Layout::kColumnWidth, room / static_cast<double>(std::max(columns, 1)));
    double size = page.fontSize * column / Layout::kColumnWidth;
    if (size != placedSize_) showPlaced();
    placedSize_ = size;
    int at = 0;
    int letterAt = 0;  // the column of the last character that took one
    for (const LineCharacter& character : line_) {
      if (character.columns > 0) letterAt = at;
      at += character.columns;
      if (character.code == U' ') continue;
      const Glyph& glyph = fonts_->glyphOf(character);
      if (placed_.size() <= glyph.font) placed_.resize(glyph.font + 1);
      placed_[glyph.font].push_back(cairo_glyph_t{
          glyph.index, Layout::kLeft + column * (static_cast<double>(letterAt) + glyph.offset), baseline});
    }
  }

  // The glyphs placed so far, in one call per font for all the lines of one
  // size.
  void showPlaced() {
    if (std::all_of(placed_.begin(), placed_.end(), [](const auto& glyphs) { return glyphs.empty(); })) return;
    if (placedSize_ != currentSize_) cairo_set_font_size(cr_, placedSize_);
    currentSize_ = placedSize_;
    for (size_t font = 0; font < placed_.size(); ++font) {
      std::vector<cairo_glyph_t>& glyphs = placed_[font];
      if (glyphs.empty()) continue;
      if (font != 0) cairo_set_font_face(cr_, fonts_->face(font));
      cairo_show_glyphs(cr_, glyphs.data(), static_cast<int>(glyphs.size()));
      if (font != 0) cairo_set_font_face(cr_, fonts_->face(0));
      glyphs.clear();
    }
  }

  Destination& destination_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double fontSize_ = 10;
  double currentSize_ = 1;  // cairo's font size now
  std::optional<FontSet> fonts_;
  std::vector<LineCharacter> line_;  // the characters of the line being placed
  std::vector<std::vector<cairo_glyph_t>> placed_;  // by font
  double placedSize_ = 0;
  Status written_;
  bool abandoned_ = false;
};

}  // namespace qx

// The drawing library's entry points (pdf/pdf_pages.h).
extern "C" __attribute__((visibility("default"))) qx::PdfPages* quorvalex_pdf_pages(
    qx::Destination& destination) {
  return new qx::PdfRenderer(destination);
}

extern "C" __attribute__((visibility("default"))) void quorvalex_pdf_font_check(qx::Status& status) {
  status = qx::pageFontStatus();
}
