#include "drawing/text_setting.h"

#include <gtest/gtest.h>

#include <cairo-pdf.h>

#include <string>
#include <vector>

namespace qx {
namespace {

struct Cell {
  std::string text;
  TextPlace place;
  TextStyle style;
};

// A table's cells as a report sets them: figures to the right in tabular
// digits, words to the left, a bold heading, a text that wraps in its box,
// a byte that is not UTF-8.
std::vector<Cell> cells() {
  std::vector<Cell> all;
  const TextStyle figures{.size = 9, .boxWidth = 60, .align = Anchor::end, .tabularFigures = true};
  const TextStyle words{.size = 9, .boxWidth = 80};
  for (int row = 0; row < 40; ++row) {
    const double y = 40 + 14 * row;
    all.push_back({std::to_string(row + 1), {.x = 20, .y = y}, figures});
    all.push_back({row % 2 == 0 ? "January" : "Février", {.x = 90, .y = y}, words});
    all.push_back({std::to_string(99900 - 97 * row) + "." + std::to_string(10 + row), {.x = 180, .y = y}, figures});
  }
  all.push_back({"Balance", {.x = 180, .y = 20}, {.size = 9, .bold = true, .boxWidth = 60, .align = Anchor::end}});
  all.push_back({"A long name that wraps within its box", {.x = 300, .y = 40}, {.size = 11, .boxWidth = 90}});
  all.push_back({"bad \xFF byte", {.x = 300, .y = 120, .horizontal = Anchor::middle}, {.size = 10}});
  return all;
}

cairo_status_t append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct Drawn {
  std::string pdf;
  std::vector<TextSize> sizes;
};

// The cells as a one-page PDF, each set alone or all through one TextLayouts.
Drawn drawn(bool sharedLayouts) {
  Drawn result;
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(append, &result.pdf, 612, 792);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, "2026-01-02T00:00:00");
  cairo_t* cr = cairo_create(surface);
  {
    TextLayouts layouts(cr);
    for (const Cell& cell : cells()) {
      result.sizes.push_back(sharedLayouts ? layouts.set(cell.text, cell.place, cell.style)
                                           : setText(cr, cell.text, cell.place, cell.style));
    }
  }
  cairo_show_page(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  return result;
}

// Laying texts out again in kept layouts changes no byte of the drawing:
// the client report's tables are set this way.
TEST(TextLayouts, KeptLayoutsDrawTheBytesOfALayoutForEachText) {
  const Drawn alone = drawn(false);
  const Drawn kept = drawn(true);
  ASSERT_GT(alone.pdf.size(), 1000u);
  EXPECT_TRUE(alone.pdf == kept.pdf) << "the PDFs differ";
  ASSERT_EQ(alone.sizes.size(), kept.sizes.size());
  for (size_t i = 0; i < alone.sizes.size(); ++i) {
    EXPECT_EQ(alone.sizes[i].width, kept.sizes[i].width) << i;
    EXPECT_EQ(alone.sizes[i].height, kept.sizes[i].height) << i;
  }
  // The wrapped text takes more than one line.
  EXPECT_GT(alone.sizes[alone.sizes.size() - 2].height, 2 * 11.0);
}

}  // namespace
}  // namespace qx
