#include "drawing/text_setting.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <utility>
#include <vector>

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
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  if (style.tabularFigures) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum=1"));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  return layout;
}

// `text` laid out in `layout` and drawn at `place` on `cr`.
TextSize setIn(cairo_t* cr, PangoLayout* layout, std::string_view text, const TextPlace& place) {
  const std::string valid = validUtf8(text);
  pango_layout_set_text(layout, valid.c_str(), static_cast<int>(valid.size()));
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  cairo_move_to(cr, place.x - offsetOf(place.horizontal, width), place.y - offsetOf(place.vertical, height));
  pango_cairo_show_layout(cr, layout);
  return {static_cast<double>(width), static_cast<double>(height)};
}

bool sameStyle(const TextStyle& a, const TextStyle& b) {
  return a.size == b.size && a.bold == b.bold && a.boxWidth == b.boxWidth && a.align == b.align &&
         a.tabularFigures == b.tabularFigures;
}

}  // namespace

TextSize setText(cairo_t* cr, std::string_view text, const TextPlace& place, const TextStyle& style) {
  TextLayouts one(cr);
  return one.set(text, place, style);
}

struct TextLayouts::Kept {
  PangoContext* context = nullptr;
  std::vector<std::pair<TextStyle, PangoLayout*>> layouts;
};

TextLayouts::TextLayouts(cairo_t* cr)
    : cr_(cr), kept_(std::make_unique<Kept>(Kept{.context = pango_cairo_create_context(cr), .layouts = {}})) {}

TextLayouts::~TextLayouts() {
  for (const auto& [style, layout] : kept_->layouts) g_object_unref(layout);
  g_object_unref(kept_->context);
}

TextSize TextLayouts::set(std::string_view text, const TextPlace& place, const TextStyle& style) {
  auto kept = std::find_if(kept_->layouts.begin(), kept_->layouts.end(),
                           [&](const auto& layout) { return sameStyle(layout.first, style); });
  if (kept == kept_->layouts.end()) {
    kept_->layouts.emplace_back(style, layoutOf(kept_->context, style));
    kept = kept_->layouts.end() - 1;
  }
  return setIn(cr_, kept->second, text, place);
}

}  // namespace qx
