#include "client_report/client_report.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <set>
#include <string_view>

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

constexpr double kCellPadding = 3;  // each side of a cell's text

// Where a table's columns go: each as wide as its longest figure and the
// longest word of its heading, the room left shared out by the columns'
// shares; the heading wraps above its column at words, never inside one.
struct TableLayout {
  std::vector<double> widths;
  double headerHeight = kRowHeight;
  size_t rowsPerPage = 1;
};

double longestWord(const std::string& text, const TextStyle& style, TextMeasures& measures) {
  double longest = 0;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = std::min(text.find(' ', start), text.size());
    longest = std::max(longest, measures.measure(text.substr(start, end - start), style).width);
    start = end + 1;
  }
  return longest;
}

// What a cell's width depends on: a figure's digits all advance alike (the
// figures are tabular and nothing is kerned), so "$1,234.56" is as wide as
// "$0,000.00"; any other text is its own. A column of 360 figures has a
// handful of shapes to measure.
std::string widthKey(const std::string& text, bool figures) {
  std::string key = text;
  if (figures) std::replace_if(key.begin(), key.end(), [](char c) { return c >= '1' && c <= '9'; }, '0');
  return key;
}

TableLayout tableLayoutOf(const ReportTable& table, TextMeasures& measures) {
  TableLayout layout;
  double needed = 0;
  double shares = 0;
  for (size_t i = 0; i < table.columns.size(); ++i) {
    const ReportColumn& column = table.columns[i];
    double width = longestWord(column.heading, {.size = kTableFontSize, .bold = true}, measures);
    std::set<std::string> shapes;
    for (const std::vector<std::string>& row : table.rows) {
      if (i < row.size()) shapes.insert(widthKey(row[i], column.figures));
    }
    for (const std::string& shape : shapes) {
      const TextStyle cell{.size = kTableFontSize, .tabularFigures = column.figures};
      width = std::max(width, measures.measure(shape, cell).width);
    }
    layout.widths.push_back(width + 2 * kCellPadding + 1);  // a point more: no wrap of a measured text by a rounding
    needed += layout.widths.back();
    shares += column.width;
  }
  const double spare = std::max(0.0, kContentWidth - needed);
  for (size_t i = 0; i < table.columns.size(); ++i) {
    layout.widths[i] += shares > 0 ? spare * table.columns[i].width / shares : 0;
    const double height = measures.measure(table.columns[i].heading, {.size = kTableFontSize,
                                                                 .bold = true,
                                                                 .boxWidth = layout.widths[i] - 2 * kCellPadding})
                              .height;
    layout.headerHeight = std::max(layout.headerHeight, height + 4);
  }
  const double room = kPageHeight - 2 * kMargin - kTableTitleHeight - layout.headerHeight;
  layout.rowsPerPage = static_cast<size_t>(std::max(1.0, std::floor(room / kRowHeight)));
  return layout;
}

int pagesOf(const ReportTable& table, const TableLayout& layout) {
  const size_t perPage = layout.rowsPerPage;
  return std::max(1, static_cast<int>((table.rows.size() + perPage - 1) / perPage));
}

// The pages of the report whose tables are laid out as `layouts` says.
int pagesOf(const ClientReport& report, const std::vector<TableLayout>& layouts) {
  int pages = report.costOfCredit ? 2 : 1;
  for (size_t k = 0; k < report.tables.size(); ++k) pages += pagesOf(report.tables[k], layouts[k]);
  return pages;
}

std::vector<TableLayout> tableLayoutsOf(const ClientReport& report, TextMeasures& measures) {
  std::vector<TableLayout> layouts;
  for (const ReportTable& table : report.tables) layouts.push_back(tableLayoutOf(table, measures));
  return layouts;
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

// The fill of part `i` of the whole monthly payment, as the page has it.
void setPartFill(cairo_t* cr, size_t i) {
  const ChartColour fill = ChartPalette::kParts[i % std::size(ChartPalette::kParts)];
  cairo_set_source_rgb(cr, fill.red / 255.0, fill.green / 255.0, fill.blue / 255.0);
}

// The parts side by side in a bar `width` wide, each as wide as its share.
void setShareBar(cairo_t* cr, const std::vector<ReportShare>& shares, double x, double y, double width,
                 double height) {
  double total = 0;
  for (const ReportShare& share : shares) total += std::max(share.dollars, 0.0);
  if (total <= 0) return;
  for (size_t i = 0; i < shares.size(); ++i) {
    const double part = std::max(shares[i].dollars, 0.0) / total * width;
    setPartFill(cr, i);
    cairo_rectangle(cr, x, y, part, height);
    cairo_fill(cr);
    x += part;
  }
}

// The parts' table beside a swatch of each part's fill; the height.
double setPartsTable(cairo_t* cr, const ReportTable& parts, double x, double y, double width) {
  const double top = y;
  double shares = 0;
  for (const ReportColumn& column : parts.columns) shares += column.width;
  auto setRow = [&](const std::vector<std::string>& cells, bool bold) {
    double left = x + 14;
    double height = 0;
    for (size_t i = 0; i < parts.columns.size() && i < cells.size(); ++i) {
      const double cell = (width - 14) * parts.columns[i].width / shares;
      height = std::max(height, setText(cr, cells[i], left, y, cell - 4,
                                        {.size = 9, .bold = bold,
                                         .align = parts.columns[i].figures ? Anchor::end : Anchor::start,
                                         .figures = parts.columns[i].figures}));
      left += cell;
    }
    y += std::max(height, 11.0) + 2;
  };
  std::vector<std::string> headings;
  for (const ReportColumn& column : parts.columns) headings.push_back(column.heading);
  setRow(headings, true);
  for (size_t row = 0; row < parts.rows.size(); ++row) {
    const bool total = row + 1 == parts.rows.size();
    if (!total) {
      setPartFill(cr, row);
      cairo_rectangle(cr, x, y + 2, 8, 8);
      cairo_fill(cr);
    }
    setRow(parts.rows[row], total);
  }
  return y - top;
}

// The whole monthly payment: its title, the total large, how it changes, a
// bar of its parts, the parts' table and beside it the notes; the height.
double setBreakdown(cairo_t* cr, const ReportBreakdown& breakdown, double y) {
  const double top = y;
  y += setText(cr, breakdown.title, kMargin, y, kContentWidth, {.size = 12, .bold = true}) + 2;
  y += setText(cr, breakdown.headline, kMargin, y, kContentWidth, {.size = 16, .bold = true, .figures = true});
  if (!breakdown.subline.empty()) {
    y += setText(cr, breakdown.subline, kMargin, y, kContentWidth, {.size = 9, .grey = 0.3});
  }
  y += 4;
  setShareBar(cr, breakdown.shares, kMargin, y, kContentWidth, 10);
  y += 16;
  const double tableWidth = kContentWidth * 0.56;
  const double notesWidth = kContentWidth - tableWidth - 18;
  const double tableHeight = setPartsTable(cr, breakdown.parts, kMargin, y, tableWidth);
  double notes = y;
  for (const std::string& note : breakdown.notes) {
    notes += setText(cr, note, kMargin + tableWidth + 18, notes, notesWidth, {.size = 9}) + 3;
  }
  return std::max(y + tableHeight, notes) - top;
}

// The chart at `y`, in the room left above the foot: whole where it fits,
// smaller down to half its size; false, and nothing drawn, where even that
// would not fit.
bool setChartIn(cairo_t* cr, const ChartSeries& chart, double y) {
  const double fullHeight = kContentWidth * kWideChart.height / kWideChart.width;
  const double chartHeight = std::min(fullHeight, kFootTop - 16 - y);
  if (chartHeight < fullHeight / 2) return false;
  const double chartWidth = chartHeight * kWideChart.width / kWideChart.height;
  cairo_save(cr);
  cairo_translate(cr, kMargin + (kContentWidth - chartWidth) / 2, y);
  drawChart(cr, chart, chartWidth, chartHeight);
  cairo_restore(cr);
  return true;
}

// The address, the terms, the summary and the whole monthly payment, then
// the chart where it fits; whether it did.
bool setFirstPage(cairo_t* cr, const ClientReport& report) {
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
  if (report.breakdown) y += setBreakdown(cr, *report.breakdown, y) + 12;
  return setChartIn(cr, report.chart, y);
}

// The chart on a page of its own, where the first page had no room for it.
void setChartPage(cairo_t* cr, const ClientReport& report) {
  setText(cr, "The loan over time", kMargin, kMargin, kContentWidth, {.size = 13, .bold = true});
  setChartIn(cr, report.chart, kMargin + kTableTitleHeight);
}

// A page of figures, each named with its value at the right and what it
// means under it, then the notes.
void setFiguresPage(cairo_t* cr, const ReportFigures& figures) {
  double y = kMargin;
  y += setText(cr, figures.title, kMargin, y, kContentWidth, {.size = 16, .bold = true}) + 4;
  y += setText(cr, figures.intro, kMargin, y, kContentWidth, {.size = 10, .grey = 0.3}) + 12;
  for (const ReportFigure& figure : figures.figures) {
    const double label = setText(cr, figure.label, kMargin, y, kContentWidth * 0.62, {.size = 12, .bold = true});
    setText(cr, figure.value, kMargin + kContentWidth * 0.62, y, kContentWidth * 0.38,
            {.size = 12, .bold = true, .align = Anchor::end, .figures = true});
    y += label + 1;
    y += setText(cr, figure.meaning, kMargin, y, kContentWidth * 0.8, {.size = 9.5, .grey = 0.3}) + 9;
  }
  y += 6;
  for (const std::string& note : figures.notes) {
    rule(cr, y);
    y += 8;
    y += setText(cr, note, kMargin, y, kContentWidth, {.size = 11, .bold = true}) + 6;
  }
}

// One page of a table: its title, the header row and rows [from, to).
void setTablePage(cairo_t* cr, const ReportTable& table, const TableLayout& layout, size_t from, size_t to,
                  bool continued, TextMeasures& measures) {
  double y = kMargin;
  setText(cr, table.title + (continued ? " (continued)" : ""), kMargin, y, kContentWidth, {.size = 13, .bold = true});
  y += kTableTitleHeight;
  // A layout for each column's cells (and each heading), its font found once.
  TextLayouts columns(cr);
  // A heading sits on the foot of its cell, over its column's figures.
  auto setRow = [&](const std::vector<std::string>& cells, bool header, double height) {
    double x = kMargin;
    for (size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
      const ReportColumn& column = table.columns[i];
      const double width = layout.widths[i];
      ReportTextStyle style{.size = kTableFontSize, .bold = header, .figures = column.figures};
      style.align = column.figures ? Anchor::end : Anchor::start;
      const double inner = width - 2 * kCellPadding;
      const TextStyle heading{.size = kTableFontSize, .bold = true, .boxWidth = inner};
      const double top = header ? y + height - 2 - measures.measure(cells[i], heading).height : y + 2;
      setText(cr, cells[i], x + kCellPadding, top, inner, style, &columns);
      x += width;
    }
    y += height;
  };
  std::vector<std::string> headings;
  for (const ReportColumn& column : table.columns) headings.push_back(column.heading);
  setRow(headings, true, layout.headerHeight);
  rule(cr, y, 0.8);
  for (size_t row = from; row < to; ++row) {
    if ((row - from) % 2 == 1) {
      cairo_set_source_rgb(cr, 0.95, 0.96, 0.98);
      cairo_rectangle(cr, kMargin, y, kContentWidth, kRowHeight);
      cairo_fill(cr);
    }
    setRow(table.rows[row], false, kRowHeight);
  }
}

// Cairo's write callback: the closure is the caller's receiver. It always reports success to
// cairo, so the receiver has to keep track of its own failures.
cairo_status_t sendBytes(void* closure, const unsigned char* data, unsigned int length) {
  (*static_cast<const ReportBytes*>(closure))(std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

// A PDF of `title` whose pages `setPages` sets; its bytes to `bytes`.
Status makePdf(const std::string& title, const std::string& creationDate, const ReportBytes& bytes,
               const std::function<void(cairo_t*)>& setPages, std::string_view what) {
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(sendBytes, const_cast<ReportBytes*>(&bytes),
                                                                 kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, validUtf8(title).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "QUORVALEX");
  if (!creationDate.empty()) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, creationDate.c_str());
  }
  cairo_t* cr = cairo_create(surface);
  setPages(cr);
  cairo_status_t status = cairo_status(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  if (status == CAIRO_STATUS_SUCCESS) status = cairo_surface_status(surface);
  cairo_surface_destroy(surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    return Status::failure("cannot make the " + std::string(what) + ": " + cairo_status_to_string(status));
  }
  return Status::ok();
}

// The offers' table: the measures down the first column, an offer a
// column, each row as tall as its tallest cell; the height.
double setOfferTable(cairo_t* cr, const ReportTable& table, double y) {
  const double top = y;
  double shares = 0;
  for (const ReportColumn& column : table.columns) shares += column.width;
  auto setRow = [&](const std::vector<std::string>& cells, bool header, bool shaded) {
    double height = 0;
    double x = kMargin;
    std::vector<double> widths;
    for (const ReportColumn& column : table.columns) widths.push_back(kContentWidth * column.width / shares);
    // Measured where it is set; a shaded row is filled first, then set again.
    if (shaded) {
      cairo_push_group(cr);
    }
    for (size_t i = 0; i < table.columns.size() && i < cells.size(); ++i) {
      // A measure in bold, a part of one (indented) plain.
      ReportTextStyle style{.size = 9, .bold = header || (i == 0 && cells[i].rfind("  ", 0) != 0),
                            .figures = table.columns[i].figures};
      style.align = table.columns[i].figures ? Anchor::end : Anchor::start;
      height = std::max(height, setText(cr, cells[i], x + 3, y + 2, widths[i] - 6, style));
      x += widths[i];
    }
    if (shaded) {
      cairo_pattern_t* row = cairo_pop_group(cr);
      cairo_set_source_rgb(cr, 0.95, 0.96, 0.98);
      cairo_rectangle(cr, kMargin, y, kContentWidth, height + 4);
      cairo_fill(cr);
      cairo_set_source(cr, row);
      cairo_paint(cr);
      cairo_pattern_destroy(row);
    }
    y += height + 4;
  };
  std::vector<std::string> headings;
  for (const ReportColumn& column : table.columns) headings.push_back(column.heading);
  setRow(headings, true, false);
  rule(cr, y, 0.8);
  for (size_t row = 0; row < table.rows.size(); ++row) setRow(table.rows[row], false, row % 2 == 1);
  return y - top;
}

}  // namespace

Status writeClientReport(const ClientReport& report, const ReportBytes& bytes) {
  return makePdf(report.documentTitle, report.creationDate, bytes, [&](cairo_t* cr) {
    // Each table laid out once: its column widths measure its cells.
    TextMeasures measures;
    const std::vector<TableLayout> layouts = tableLayoutsOf(report, measures);
    const bool chartOnFirstPage = setFirstPage(cr, report);
    const int pages = pagesOf(report, layouts) + (chartOnFirstPage ? 0 : 1);
    int page = 1;
    setFoot(cr, report, page, pages);
    cairo_show_page(cr);
    if (!chartOnFirstPage) {
      setChartPage(cr, report);
      setFoot(cr, report, ++page, pages);
      cairo_show_page(cr);
    }
    if (report.costOfCredit) {
      setFiguresPage(cr, *report.costOfCredit);
      setFoot(cr, report, ++page, pages);
      cairo_show_page(cr);
    }
    for (size_t k = 0; k < report.tables.size(); ++k) {
      const ReportTable& table = report.tables[k];
      const TableLayout& layout = layouts[k];
      size_t from = 0;
      do {
        const size_t to = std::min(table.rows.size(), from + layout.rowsPerPage);
        setTablePage(cr, table, layout, from, to, from > 0, measures);
        setFoot(cr, report, ++page, pages);
        cairo_show_page(cr);
        from = to;
      } while (from < table.rows.size());
    }
  }, "client report");
}

Status writeOfferSheet(const OfferSheet& sheet, const ReportBytes& bytes) {
  return makePdf(sheet.documentTitle, sheet.creationDate, bytes, [&](cairo_t* cr) {
    double y = kMargin;
    y += setText(cr, sheet.documentTitle, kMargin, y, kContentWidth * 0.7, {.size = 16, .bold = true}) + 4;
    setText(cr, sheet.date, kMargin, kMargin + 2, kContentWidth, {.size = 10, .align = Anchor::end});
    for (const std::string& line : sheet.borrower) y += setText(cr, line, kMargin, y, kContentWidth, {.size = 10});
    y += 8;
    y += setOfferTable(cr, sheet.table, y) + 10;
    double notes = 0;
    for (const std::string& note : sheet.notes) {
      notes += 4 + measureText(note, {.size = 8, .boxWidth = kContentWidth}).height;
    }
    const double room = kFootTop - 12 - notes - y;
    const double chartHeight = std::min(kContentWidth * kCostChartFrame.height / kCostChartFrame.width, room);
    const double chartWidth = chartHeight * kCostChartFrame.width / kCostChartFrame.height;
    cairo_save(cr);
    cairo_translate(cr, kMargin + (kContentWidth - chartWidth) / 2, y);
    drawChartLayout(cr, costChartLayoutOf(sheet.chart), chartWidth, chartHeight);
    cairo_restore(cr);
    y += chartHeight + 8;
    for (const std::string& note : sheet.notes) y += setText(cr, note, kMargin, y, kContentWidth, {.size = 8, .grey = 0.3}) + 4;
    const ReportTextStyle small{.size = 8, .grey = 0.35};
    rule(cr, kFootTop - 4);
    setText(cr, sheet.documentTitle, kMargin, kFootTop, kContentWidth * 0.7, small);
    cairo_show_page(cr);
  }, "offers' page");
}

}  // namespace qx
