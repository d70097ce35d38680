#include "drawing/text_setting.h"

#include <pango/pangocairo.h>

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

TextSize setText(cairo_t* cr, std::string_view text, const TextPlace& place, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kDrawingFont);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  if (style.boxWidth > 0) {
    pango_layout_set_width(layout, static_cast<int>(style.boxWidth * PANGO_SCALE));
    pango_layout_set_alignment(layout, pangoAlignment(style.align));
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (style.tabularFigures) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum=1"));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  const std::string valid = validUtf8(text);
  pango_layout_set_text(layout, valid.c_str(), static_cast<int>(valid.size()));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  cairo_move_to(cr, place.x - offsetOf(place.horizontal, width), place.y - offsetOf(place.vertical, height));
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  return {static_cast<double>(width), static_cast<double>(height)};
}

}  // namespace qx
