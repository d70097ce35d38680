#include "drawing/text_setting.h"

#include <pango/pangocairo.h>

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

// The layout of `text` in `style` on `context`. The text is composed (NFC)
// and set without kerning or ligatures, and its glyphs are placed at the
// font's own advances, not at hinted ones: a PDF reader then takes each
// word back as one run of the letters it shows ("Total", not "T otal").
PangoLayout* layoutOf(PangoContext* context, std::string_view text, const TextStyle& style) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  pango_cairo_context_set_font_options(context, options);
  cairo_font_options_destroy(options);
  pango_context_set_round_glyph_positions(context, FALSE);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string(kDrawingFont);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  if (style.boxWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(style.boxWidth * PANGO_SCALE));
    pango_layout_set_alignment(layout, pangoAlignment(style.align));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
  }
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes,
                         pango_attr_font_features_new(style.tabularFigures ? "kern=0, liga=0, clig=0, tnum=1"
                                                                           : "kern=0, liga=0, clig=0"));
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  const std::string valid = composed(validUtf8(text));
  pango_layout_set_text(layout, valid.c_str(), static_cast<int>(valid.size()));
  return layout;
}

TextSize sizeOf(PangoLayout* layout) {
  PangoRectangle logical;
  pango_layout_get_extents(layout, nullptr, &logical);
  return {static_cast<double>(logical.width) / PANGO_SCALE, static_cast<double>(logical.height) / PANGO_SCALE};
}

}  // namespace

TextSize measureText(std::string_view text, const TextStyle& style) {
  PangoContext* context = pango_font_map_create_context(pango_cairo_font_map_get_default());
  PangoLayout* layout = layoutOf(context, text, style);
  const TextSize size = sizeOf(layout);
  g_object_unref(layout);
  g_object_unref(context);
  return size;
}

TextSize setText(cairo_t* cr, std::string_view text, const TextPlace& place, const TextStyle& style) {
  PangoContext* context = pango_cairo_create_context(cr);
  PangoLayout* layout = layoutOf(context, text, style);
  const TextSize size = sizeOf(layout);
  cairo_move_to(cr, place.x - offsetOf(place.horizontal, size.width), place.y - offsetOf(place.vertical, size.height));
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  g_object_unref(context);
  return size;
}

}  // namespace qx
