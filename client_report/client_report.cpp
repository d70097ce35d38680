#include "client_report/client_report.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>

#include "chart/chart_drawing.h"
#include "drawing/text_setting.h"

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

int rowsPerPage() {
  return static_cast<int>((kPageHeight - 2 * kMargin - kTableTitleHeight - kRowHeight) / kRowHeight);
}

int pagesOf(const ReportTable& table) {
  const int rows = static_cast<int>(table.rows.size());
  return std::max(1, (rows + rowsPerPage() - 1) / rowsPerPage());
}

struct ReportTextStyle {
  double size = 10;
  bool bold = false;
  Anchor align = Anchor::start;
  bool figures = false;  // tabular digits
  double grey = 0;       // 0 black
};

// Sets `text` in a box `width` wide with its top at `y`, in one of
// `layouts` when given; the height it took.
double setText(cairo_t* cr, const std::string& text, double x, double y, double width, const ReportTextStyle& style,
               TextLayouts* layouts = nullptr) {
  cairo_set_source_rgb(cr, style.grey, style.grey, style.grey);
  const TextPlace place{.x = x, .y = y};
  const TextStyle set{.size = style.size, .bold = style.bold, .boxWidth = width, .align = style.align,
                      .tabularFigures = style.figures};
  return (layouts != nullptr ? layouts->set(text, place, set) : qx::setText(cr, text, place, set)).height;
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
  const ReportTextStyle small{.size = 8, .grey = 0.35};
  setText(cr, report.documentTitle, kMargin, kFootTop, kContentWidth * 0.7, small);
  ReportTextStyle right = small;
  right.align = Anchor::end;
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
                                       {.size = 10, .align = Anchor::end, .figures = true});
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
  setText(cr, report.date, kMargin, addressTop, kContentWidth, {.size = 11, .align = Anchor::end});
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
  // A layout for each column's cells (and each heading), its font found once.
  TextLayouts columns(cr);
  auto setRow = [&](const std::vector<std::string>& cells, bool header) {
    double x = kMargin;
    for (size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
      const ReportColumn& column = table.columns[i];
      const double width = kContentWidth * column.width / shares;
      ReportTextStyle style{.size = kTableFontSize, .bold = header, .figures = column.figures};
      style.align = column.figures ? Anchor::end : Anchor::start;
      setText(cr, cells[i], x + 3, y + 2, width - 6, style, &columns);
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
