#include "client_report/client_report.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "chart/chart_drawing.h"

namespace qx {
namespace {

constexpr double kPageWidth = 612;  // US Letter, points
constexpr double kPageHeight = 792;
constexpr double kMargin = 54;
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kFootTop = kPageHeight - kMargin + 12;
constexpr double kTableTitleHeight = 30;
constexpr double kRowHeight = 14;
constexpr double kTableFontSize = 9;
constexpr const char* kFont = "DejaVu Sans";

int rowsPerPage() {
  return static_cast<int>((kPageHeight - 2 * kMargin - kTableTitleHeight - kRowHeight) / kRowHeight);
}

int pagesOf(const ReportTable& table) {
  const int rows = static_cast<int>(table.rows.size());
  return std::max(1, (rows + rowsPerPage() - 1) / rowsPerPage());
}

// Pango and the PDF metadata take UTF-8 alone: a byte that is not becomes
// the replacement sign.
std::string validUtf8(const std::string& text) {
  gchar* valid = g_utf8_make_valid(text.c_str(), static_cast<gssize>(text.size()));
  std::string result(valid);
  g_free(valid);
  return result;
}

struct TextStyle {
  double size = 10;
  bool bold = false;
  PangoAlignment align = PANGO_ALIGN_LEFT;
  bool figures = false;  // tabular digits
  double grey = 0;       // 0 black
};

// Sets `text` in a box `width` wide with its top at `y`; the height it took.
double setText(cairo_t* cr, const std::string& text, double x, double y, double width, const TextStyle& style) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_from_string(kFont);
  pango_font_description_set_absolute_size(font, style.size * PANGO_SCALE);
  if (style.bold) pango_font_description_set_weight(font, PANGO_WEIGHT_BOLD);
  pango_layout_set_font_description(layout, font);
  pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
  pango_layout_set_alignment(layout, style.align);
  pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  if (style.figures) {
    PangoAttrList* attributes = pango_attr_list_new();
    pango_attr_list_insert(attributes, pango_attr_font_features_new("tnum=1"));
    pango_layout_set_attributes(layout, attributes);
    pango_attr_list_unref(attributes);
  }
  const std::string valid = validUtf8(text);
  pango_layout_set_text(layout, valid.c_str(), static_cast<int>(valid.size()));
  int height = 0;
  pango_layout_get_pixel_size(layout, nullptr, &height);
  cairo_set_source_rgb(cr, style.grey, style.grey, style.grey);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  pango_font_description_free(font);
  g_object_unref(layout);
  return height;
}

void rule(cairo_t* cr, double y, double width = 0.5) {
  cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, kMargin, y);
  cairo_line_to(cr, kMargin + kContentWidth, y);
  cairo_stroke(cr);
}

void setFoot(cairo_t* cr, const ClientReport& report, int page, int pages) {
  rule(cr, kFootTop - 4);
  const TextStyle small{.size = 8, .grey = 0.35};
  setText(cr, report.documentTitle, kMargin, kFootTop, kContentWidth * 0.7, small);
  TextStyle right = small;
  right.align = PANGO_ALIGN_RIGHT;
  setText(cr, "Page " + std::to_string(page) + " of " + std::to_string(pages), kMargin, kFootTop, kContentWidth,
          right);
}

// Labels on the left, values on the right half, one item a line; the height.
double setItems(cairo_t* cr, const std::string& title, const std::vector<ReportItem>& items, double x, double y,
                double width) {
  const double top = y;
  y += setText(cr, title, x, y, width, {.size = 12, .bold = true}) + 4;
  for (const ReportItem& item : items) {
    const double labelHeight = setText(cr, item.label, x, y, width * 0.55, {.size = 10});
    const double valueHeight = setText(cr, item.value, x + width * 0.55, y, width * 0.45,
                                       {.size = 10, .align = PANGO_ALIGN_RIGHT, .figures = true});
    y += std::max(labelHeight, valueHeight) + 2;
  }
  return y - top;
}

void setFirstPage(cairo_t* cr, const ClientReport& report) {
  double y = kMargin;
  y += setText(cr, report.documentTitle, kMargin, y, kContentWidth, {.size = 18, .bold = true}) + 8;
  const double addressTop = y;
  for (const std::string& line : report.borrower) {
    y += setText(cr, line, kMargin, y, kContentWidth * 0.65, {.size = 11});
  }
  setText(cr, report.date, kMargin, addressTop, kContentWidth, {.size = 11, .align = PANGO_ALIGN_RIGHT});
  y = std::max(y, addressTop + 14) + 14;
  rule(cr, y);
  y += 10;
  const double column = (kContentWidth - 24) / 2;
  const double termsHeight = setItems(cr, "Terms of the loan", report.terms, kMargin, y, column);
  const double summaryHeight = setItems(cr, "Summary", report.summary, kMargin + column + 24, y, column);
  y += std::max(termsHeight, summaryHeight) + 12;
  const double chartHeight = kContentWidth * ChartStyle::kHeight / ChartStyle::kWidth;
  cairo_save(cr);
  cairo_translate(cr, kMargin, std::min(y, kFootTop - 16 - chartHeight));
  drawChart(cr, report.chart, kContentWidth, chartHeight);
  cairo_restore(cr);
}

// One page of a table: its title, the header row and rows [from, to).
void setTablePage(cairo_t* cr, const ReportTable& table, size_t from, size_t to, bool continued) {
  double y = kMargin;
  setText(cr, table.title + (continued ? " (continued)" : ""), kMargin, y, kContentWidth, {.size = 13, .bold = true});
  y += kTableTitleHeight;
  double shares = 0;
  for (const ReportColumn& column : table.columns) shares += column.width;
  auto setRow = [&](const std::vector<std::string>& cells, bool header) {
    double x = kMargin;
    for (size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
      const ReportColumn& column = table.columns[i];
      const double width = kContentWidth * column.width / shares;
      TextStyle style{.size = kTableFontSize, .bold = header, .figures = column.figures};
      style.align = column.figures ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT;
      setText(cr, cells[i], x + 3, y + 2, width - 6, style);
      x += width;
    }
    y += kRowHeight;
  };
  std::vector<std::string> headings;
  for (const ReportColumn& column : table.columns) headings.push_back(column.heading);
  setRow(headings, true);
  rule(cr, y, 0.8);
  for (size_t row = from; row < to; ++row) {
    if ((row - from) % 2 == 1) {
      cairo_set_source_rgb(cr, 0.95, 0.96, 0.98);
      cairo_rectangle(cr, kMargin, y, kContentWidth, kRowHeight);
      cairo_fill(cr);
    }
    setRow(table.rows[row], false);
  }
}

cairo_status_t sendBytes(void* closure, const unsigned char* data, unsigned int length) {
  (*static_cast<const ReportBytes*>(closure))(std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

}  // namespace

Status clientReportFontsUsable() {
  if (Status report = fontUsable(kFont); !report.isOk()) return report;
  return chartFontUsable();
}

int clientReportPages(const ClientReport& report) {
  int pages = 1;
  for (const ReportTable& table : report.tables) pages += pagesOf(table);
  return pages;
}

Status writeClientReport(const ClientReport& report, const ReportBytes& bytes) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(sendBytes, const_cast<ReportBytes*>(&bytes),
                                                                 kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, validUtf8(report.documentTitle).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "QUORVALEX");
  if (!report.creationDate.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, report.creationDate.c_str());
  }
  cairo_t* cr = cairo_create(surface);
  const int pages = clientReportPages(report);
  int page = 1;
  setFirstPage(cr, report);
  setFoot(cr, report, page, pages);
  cairo_show_page(cr);
  const size_t perPage = static_cast<size_t>(rowsPerPage());
  for (const ReportTable& table : report.tables) {
    size_t from = 0;
    do {
      const size_t to = std::min(table.rows.size(), from + perPage);
      setTablePage(cr, table, from, to, from > 0);
      setFoot(cr, report, ++page, pages);
      cairo_show_page(cr);
      from = to;
    } while (from < table.rows.size());
  }
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    return Status::failure(std::string("cannot make the client report: ") + cairo_status_to_string(status));
  }
  return Status::ok();
}

}  // namespace qx
