#pragma once

#include <cairo.h>

#include <memory>

#include <string>
#include <string_view>

#include "status/status.h"

namespace qx {

// Where a text's box goes along one axis from the point it is placed at.
enum class Anchor { start, middle, end };

// How a text is set by Pango: the one text setter of the chart and the
// client report.
struct TextStyle {
  double size = 10;  // points
  bool bold = false;
  // A box this wide, the text wrapped at words within it and aligned by
  // `align`; 0 for one line as long as the text.
  double boxWidth = 0;
  Anchor align = Anchor::start;
  bool tabularFigures = false;  // digits of one width, for columns of figures
};

// The text placed at (x, y) by the anchors of its box.
struct TextPlace {
  double x = 0;
  double y = 0;
  Anchor horizontal = Anchor::start;
  Anchor vertical = Anchor::start;
};

struct TextSize {
  double width = 0;
  double height = 0;
};

// The font every drawing sets its text in.
inline constexpr const char* kDrawingFont = "DejaVu Sans";

// Sets `text` in the current colour of `cr`; a byte that is not UTF-8
// becomes the replacement sign. Its size, laid out.
TextSize setText(cairo_t* cr, std::string_view text, const TextPlace& place, const TextStyle& style);

// Whether the font every drawing sets its text in is usable here, regular
// and bold: a real font file fontconfig finds, with every printable ASCII
// character; the reason on one line when not ("no usable font: ..."). Asked
// before a drawing is made, since without it the drawing comes out whole
// but with no text. Any thread; a font found is kept for the run.
Status drawingFontUsable();

// A Pango context and a layout for each style met, each laid out again for
// every text: so that each font is looked up once.
class KeptLayouts;

// Many texts measured as setText sets them, without drawing them, as a
// table's column widths measure its cells: one context and one layout a
// style for all of them. One thread at a time; the owner's, not a thread's
// (a thread_local in the drawing module, which is loaded by dlopen, sends
// the leak checker of a sanitized build into a crash).
class TextMeasures {
 public:
  TextMeasures();
  ~TextMeasures();
  TextMeasures(const TextMeasures&) = delete;
  TextMeasures& operator=(const TextMeasures&) = delete;

  TextSize measure(std::string_view text, const TextStyle& style);

 private:
  std::unique_ptr<KeptLayouts> kept_;
};

// The size `text` takes in `style`, laid out as setText sets it, without
// drawing it: for a layout made before it is drawn. For a few texts; many
// are measured by one TextMeasures.
TextSize measureText(std::string_view text, const TextStyle& style);

// Many texts set on one drawing, as the cells of a table: one Pango context
// for all of them, so each font is looked up once, and one layout for each
// style (a column's), laid out again for each text. The same drawing as
// setText makes of each. `cr` must outlive it and keep the transformation
// it had when this was made; one thread at a time.
class TextLayouts {
 public:
  explicit TextLayouts(cairo_t* cr);
  ~TextLayouts();
  TextLayouts(const TextLayouts&) = delete;
  TextLayouts& operator=(const TextLayouts&) = delete;

  TextSize set(std::string_view text, const TextPlace& place, const TextStyle& style);

 private:
  cairo_t* cr_;
  std::unique_ptr<KeptLayouts> kept_;
};

// `text` as valid UTF-8, what Pango and PDF metadata take.
std::string validUtf8(std::string_view text);

}  // namespace qx
