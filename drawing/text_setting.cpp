#include "drawing/text_setting.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <utility>
#include <vector>

#include "text/utf8.h"

namespace qx {
namespace {

PangoAlignment pangoAlignment(Anchor align) {
  switch (align) {
    case Anchor::start:
      return PANGO_ALIGN_LEFT;
    case Anchor::middle:
      return PANGO_ALIGN_CENTER;
    case Anchor::end:
      return PANGO_ALIGN_RIGHT;
  }
  return PANGO_ALIGN_LEFT;
}

// The offset of a box `extent` long placed by `anchor`.
double offsetOf(Anchor anchor, double extent) {
  return anchor == Anchor::start ? 0 : anchor == Anchor::middle ? extent / 2.0 : extent;
}

}  // namespace

std::string validUtf8(std::string_view text) {
  gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

namespace {

// Glyphs placed at the font's own advances, not at hinted ones: with no
// kerning or ligatures (layoutOf), a PDF reader then takes each word back
// as one run of the letters it shows ("Total", not "T otal").
PangoContext* contextFor(PangoContext* context) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  return context;
}

// A layout of `style` on `context`: its font, box and features, set once.
PangoLayout* layoutOf(PangoContext* context, const TextStyle& style) {
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string(kDrawingFont);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (style.boxWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(style.boxWidth * PANGO_SCALE));
    pango_layout_set_alignment(layout, pangoAlignment(style.align));
    // At words; a word longer than the box (a name with no blank) breaks
    // inside rather than running off the page.
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes,
                         pango_attr_font_features_new(style.tabularFigures ? "kern=0, liga=0, clig=0, tnum=1"
                                                                           : "kern=0, liga=0, clig=0"));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  return layout;
}

// `text` in `layout`, composed (NFC) so that the text layer gives back what
// the page shows; its size.
TextSize laidOut(PangoLayout* layout, std::string_view text) {
  const std::string valid = composed(validUtf8(text));
  pango_layout_set_text(layout, valid.c_str(), static_cast<int>(valid.size()));
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

bool sameStyle(const TextStyle& a, const TextStyle& b) {
  return a.size == b.size && a.bold == b.bold && a.boxWidth == b.boxWidth && a.align == b.align &&
         a.tabularFigures == b.tabularFigures;
}

}  // namespace

class KeptLayouts {
 public:
  explicit KeptLayouts(PangoContext* context) : context_(contextFor(context)) {}
  ~KeptLayouts() {
    for (const auto& [style, layout] : layouts_) g_object_unref(layout);
    g_object_unref(context_);
  }
  KeptLayouts(const KeptLayouts&) = delete;
  KeptLayouts& operator=(const KeptLayouts&) = delete;

  PangoLayout* layoutFor(const TextStyle& style) {
    for (const auto& [kept, layout] : layouts_) {
      if (sameStyle(kept, style)) return layout;
    }
    layouts_.emplace_back(style, layoutOf(context_, style));
    return layouts_.back().second;
  }

 private:
  PangoContext* context_;
  std::vector<std::pair<TextStyle, PangoLayout*>> layouts_;
};

TextMeasures::TextMeasures()
    : kept_(std::make_unique<KeptLayouts>(pango_font_map_create_context(pango_cairo_font_map_get_default()))) {}

TextMeasures::~TextMeasures() = default;

TextSize TextMeasures::measure(std::string_view text, const TextStyle& style) {
  return laidOut(kept_->layoutFor(style), text);
}

TextSize measureText(std::string_view text, const TextStyle& style) { return TextMeasures().measure(text, style); }

TextSize setText(cairo_t* cr, std::string_view text, const TextPlace& place, const TextStyle& style) {
  TextLayouts one(cr);
  return one.set(text, place, style);
}

TextLayouts::TextLayouts(cairo_t* cr) : cr_(cr), kept_(std::make_unique<KeptLayouts>(pango_cairo_create_context(cr))) {}

TextLayouts::~TextLayouts() = default;

TextSize TextLayouts::set(std::string_view text, const TextPlace& place, const TextStyle& style) {
  PangoLayout* layout = kept_->layoutFor(style);
  const TextSize size = laidOut(layout, text);
  cairo_move_to(cr_, place.x - offsetOf(place.horizontal, size.width),
                place.y - offsetOf(place.vertical, size.height));
  pango_cairo_show_layout(cr_, layout);
  return size;
}

namespace {

// One weight of the family, as drawingFontUsable tells; the font found usable is
// kept for the rest of the run.
Status weightUsable(const char* family, PangoWeight weight) {
  PangoFontMap* map = pango_cairo_font_map_get_default();
  PangoContext* context = pango_font_map_create_context(map);
  PangoFontDescription* description = pango_font_description_from_string(family);
  pango_font_description_set_absolute_size(description, 10 * PANGO_SCALE);
  pango_font_description_set_weight(description, weight);
  PangoFont* font = pango_font_map_load_font(map, context, description);
  pango_font_description_free(description);
  g_object_unref(context);
  // Without a font file Pango has no font, or cairo a stand-in of its own.
  cairo_scaled_font_t* scaled = font != nullptr ? pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)) : nullptr;
  const bool loaded = scaled != nullptr && cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS &&
                      cairo_scaled_font_get_type(scaled) == CAIRO_FONT_TYPE_FT;
  gunichar lacked = 0;
  for (gunichar code = 0x21; code < 0x7F && loaded && lacked == 0; ++code) {
    if (!pango_font_has_char(font, code)) lacked = code;
  }
  const char* shown = weight == PANGO_WEIGHT_BOLD ? " Bold" : "";
  char reason[160] = "";
  if (!loaded) {
    std::snprintf(reason, sizeof reason, "no usable font: fontconfig finds no %s%s (fonts-dejavu-core)", family, shown);
  } else if (lacked != 0) {
    std::snprintf(reason, sizeof reason, "no usable font: the one found for %s%s lacks U+%04X", family, shown,
                  static_cast<unsigned>(lacked));
  }
  static std::atomic<PangoFont*> kept[2] = {nullptr, nullptr};
  PangoFont* none = nullptr;
  std::atomic<PangoFont*>& keeper = kept[weight == PANGO_WEIGHT_BOLD ? 1 : 0];
  if (font != nullptr && (reason[0] != '\0' || !keeper.compare_exchange_strong(none, font))) g_object_unref(font);
  return reason[0] == '\0' ? Status::ok() : Status::failure(reason);
}

}  // namespace

// Both weights the chart and the report set text in.
Status drawingFontUsable() {
  if (Status regular = weightUsable(kDrawingFont, PANGO_WEIGHT_NORMAL); !regular.isOk()) return regular;
  return weightUsable(kDrawingFont, PANGO_WEIGHT_BOLD);
}

}  // namespace qx
