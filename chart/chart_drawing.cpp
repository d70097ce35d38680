#include "chart/chart_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chart/chart_axes.h"
#include "drawing/text_setting.h"

namespace qx {
namespace {

// The balance at the end of each month, from the amount before the first
// payment.
void drawBalance(cairo_t* cr, const Panel& panel, const ChartSeries& series, const std::vector<double>& balance) {
  const double start = series.firstYear + (series.firstMonth - 1) / 12.0;
  cairo_move_to(cr, panel.x(start), panel.y(series.amount));
  for (size_t k = 0; k < balance.size(); ++k) {
    cairo_line_to(cr, panel.x(start + (static_cast<double>(k) + 1) / 12.0), panel.y(balance[k]));
  }
  cairo_stroke(cr);
}

void drawBalancePanel(cairo_t* cr, Panel panel, const ChartSeries& series) {
  double high = series.amount;
  double low = 0;
  for (const std::vector<double>* line : {&series.balance, &series.baselineBalance}) {
    for (double value : *line) {
      high = std::max(high, value);
      low = std::min(low, value);
    }
  }
  fitDollars(panel, low, high);
  drawDollarAxis(cr, panel, "Balance");
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  if (!series.baselineBalance.empty()) {
    const double dashes[] = {6, 4};
    cairo_set_dash(cr, dashes, 2, 0);
    cairo_set_line_width(cr, 2);
    setColour(cr, ChartStyle::kBaseline);
    drawBalance(cr, panel, series, series.baselineBalance);
    cairo_set_dash(cr, nullptr, 0, 0);
  }
  cairo_set_line_width(cr, 2.5);
  setColour(cr, ChartStyle::kBalance);
  drawBalance(cr, panel, series, series.balance);
}

void fillBox(cairo_t* cr, const Panel& panel, double xLeft, double xRight, double from, double to) {
  const double top = std::min(panel.y(from), panel.y(to));
  cairo_rectangle(cr, xLeft, top, xRight - xLeft, std::fabs(panel.y(to) - panel.y(from)));
  cairo_fill(cr);
}

void drawYearPanel(cairo_t* cr, Panel panel, const ChartSeries& series) {
  double high = 0;
  double low = 0;
  for (const ChartYear& year : series.years) {
    high = std::max({high, year.principal, std::max(year.principal, 0.0) + year.interest});
    low = std::min({low, year.principal, year.interest});
  }
  fitDollars(panel, low, high);
  drawDollarAxis(cr, panel, "Paid each year");
  // One principal box and one interest box a year, interest stacked on
  // top; a principal below 0 (the balance grew) hangs under the axis.
  for (const ChartYear& year : series.years) {
    const double left = panel.x(year.year + 0.15);
    const double right = panel.x(year.year + 0.85);
    const double base = std::max(year.principal, 0.0);
    setColour(cr, ChartStyle::kPrincipal);
    fillBox(cr, panel, left, right, 0, year.principal);
    setColour(cr, ChartStyle::kInterest);
    fillBox(cr, panel, left, right, base, base + year.interest);
  }
  if (!series.years.empty()) drawYearAxis(cr, panel, series.years.front().year);
}

// Line keys as short strokes, bar keys as boxes, along the top.
void drawLegend(cairo_t* cr, const ChartSeries& series, double left, double y) {
  double x = left;
  auto lineKey = [&](const double (&rgb)[3], bool dashed, const std::string& text) {
    const double dashes[] = {6, 4};
    cairo_set_dash(cr, dashes, dashed ? 2 : 0, 0);
    cairo_set_line_width(cr, dashed ? 2 : 2.5);
    setColour(cr, rgb);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + 26, y);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    x += 32 + drawText(cr, text, x + 32, y, Anchor::start) + 18;
  };
  auto boxKey = [&](const double (&rgb)[3], const std::string& text) {
    // A square drawn as a thick outline, not a fill: a reader counting the
    // bars by their fill finds the bars alone.
    setColour(cr, rgb);
    cairo_set_line_width(cr, 5);
    cairo_rectangle(cr, x + 2.5, y - 2.5, 5, 5);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    x += 16 + drawText(cr, text, x + 16, y, Anchor::start) + 18;
  };
  lineKey(ChartStyle::kBalance, false, series.baselineBalance.empty() ? "Balance" : "Balance with the scenario");
  if (!series.baselineBalance.empty()) lineKey(ChartStyle::kBaseline, true, "Balance as agreed");
  boxKey(ChartStyle::kPrincipal, "Principal");
  boxKey(ChartStyle::kInterest, "Interest");
}

}  // namespace

ChartSpan chartSpanOf(const ChartSeries& series) {
  ChartSpan span{static_cast<double>(series.firstYear), series.firstYear + 1.0};
  if (!series.years.empty()) span = {static_cast<double>(series.years.front().year), series.years.back().year + 1.0};
  // The month after the last payment of the longer line, as a calendar year.
  const size_t months = std::max(series.balance.size(), series.baselineBalance.size());
  const int lastMonth = series.firstMonth - 1 + static_cast<int>(months);
  if (months > 0) span.yearTo = std::max(span.yearTo, series.firstYear + std::ceil(lastMonth / 12.0));
  return span;
}

void drawChart(cairo_t* cr, const ChartSeries& series, double width, double height) {
  cairo_save(cr);
  cairo_scale(cr, width / ChartStyle::kWidth, height / ChartStyle::kHeight);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, ChartStyle::kWidth, ChartStyle::kHeight);
  cairo_fill(cr);

  const double left = 80;
  const double plotWidth = ChartStyle::kWidth - left - 20;
  const ChartSpan span = chartSpanOf(series);
  drawLegend(cr, series, left, 16);
  drawBalancePanel(cr, Panel{left, 56, plotWidth, 160, 0, 1, 1, span.yearFrom, span.yearTo}, series);
  drawYearPanel(cr, Panel{left, 250, plotWidth, 140, 0, 1, 1, span.yearFrom, span.yearTo}, series);
  cairo_restore(cr);
}

}  // namespace qx
