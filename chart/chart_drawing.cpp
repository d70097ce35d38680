#include "chart/chart_drawing.h"


#include <algorithm>
#include <cmath>
#include <string>

#include "drawing/text_setting.h"
#include "text/number_text.h"

namespace qx {
namespace {

constexpr double kLabelSize = 10;

void setColour(cairo_t* cr, const double (&rgb)[3]) { cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]); }

// A label placed by its box: `x` at its start, middle or end, `y` at its
// vertical middle. Its width.
double drawText(cairo_t* cr, const std::string& text, double x, double y, Anchor align, double size = kLabelSize,
                bool bold = false) {
  return setText(cr, text, {.x = x, .y = y, .horizontal = align, .vertical = Anchor::middle},
                 {.size = size, .bold = bold})
      .width;
}

// "$120,000": whole dollars with thousands marks, for an axis.
std::string dollarLabel(double value) {
  const long long whole = std::llround(std::fabs(value));
  return (value < 0 && whole != 0 ? "-$" : "$") + groupedWhole(whole);
}

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at
// most `most` parts.
double tickStep(double span, int most) {
  if (span <= 0) return 1;
  const double rough = span / most;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

// A panel of the chart: a box in points and the dollars it spans upwards.
struct Panel {
  double left, top, width, height;
  double low, high;  // dollars at the bottom and the top
  double step;       // between the dollar axis's marks
  double yearFrom, yearTo;  // the time at the left and right edge, in years

  double x(double year) const { return left + (year - yearFrom) / (yearTo - yearFrom) * width; }
  double y(double dollars) const { return top + height - (dollars - low) / (high - low) * height; }
};

// Dollars from `low` to `high`, with a little room above.
void fitDollars(Panel& panel, double low, double high) {
  low = std::min(low, 0.0);
  if (high <= low) high = low + 1;
  panel.step = tickStep(high - low, 5);
  panel.low = std::floor(low / panel.step) * panel.step;
  panel.high = std::ceil(high / panel.step) * panel.step;
}

// The payment's axis, at the right of the panel, its marks at the panel's.
void drawPaymentAxis(cairo_t* cr, const Panel& panel, const Panel& payments) {
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  const double right = panel.left + panel.width;
  for (double value = payments.low; value <= payments.high + payments.step / 2; value += payments.step) {
    drawText(cr, dollarLabel(value), right + 6, payments.y(value), Anchor::start);
  }
  drawText(cr, "Payment", right, panel.top - 12, Anchor::end, kLabelSize, true);
}

void drawDollarAxis(cairo_t* cr, const Panel& panel, const std::string& title) {
  cairo_set_line_width(cr, 0.5);
  for (double value = panel.low; value <= panel.high + panel.step / 2; value += panel.step) {
    const double y = panel.y(value);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_move_to(cr, panel.left, y);
    cairo_line_to(cr, panel.left + panel.width, y);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    drawText(cr, dollarLabel(value), panel.left - 6, y, Anchor::end);
  }
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  drawText(cr, title, panel.left, panel.top - 12, Anchor::start, kLabelSize, true);
  cairo_set_line_width(cr, 1);
  cairo_move_to(cr, panel.left, panel.top);
  cairo_line_to(cr, panel.left, panel.top + panel.height);
  cairo_line_to(cr, panel.left + panel.width, panel.top + panel.height);
  cairo_stroke(cr);
}

void drawYearAxis(cairo_t* cr, const Panel& panel, const ChartSeries& series) {
  if (series.years.empty()) return;
  const int first = series.years.front().year;
  const int last = static_cast<int>(std::ceil(panel.yearTo)) - 1;
  const int step = std::max(1, static_cast<int>(tickStep(last - first + 1, 10)));
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  const double below = panel.top + panel.height;
  for (int year = first; year <= last; ++year) {
    if ((year - first) % step != 0) continue;
    drawText(cr, std::to_string(year), panel.x(year + 0.5), below + 10, Anchor::middle);
  }
  drawText(cr, "Year", panel.left + panel.width / 2, below + 26, Anchor::middle, kLabelSize, true);
}

// When the first payment falls, in years.
double startOf(const ChartSeries& series) { return series.firstYear + (series.firstMonth - 1) / 12.0; }

// The balance after each payment, from the amount before the first.
void drawBalance(cairo_t* cr, const Panel& panel, const ChartSeries& series, const std::vector<double>& balance) {
  const double start = startOf(series);
  const double perYear = series.paymentsPerYear;
  cairo_move_to(cr, panel.x(start), panel.y(series.amount));
  for (size_t k = 0; k < balance.size(); ++k) {
    cairo_line_to(cr, panel.x(start + (static_cast<double>(k) + 1) / perYear), panel.y(balance[k]));
  }
  cairo_stroke(cr);
}

// Each payment held from its date to the next, on its own dollar scale.
void drawPaymentSteps(cairo_t* cr, const Panel& panel, const ChartSeries& series) {
  Panel payments = panel;
  double high = 0;
  for (double value : series.payment) high = std::max(high, value);
  fitDollars(payments, 0, high);
  drawPaymentAxis(cr, panel, payments);
  const double start = startOf(series);
  const double perYear = series.paymentsPerYear;
  cairo_set_line_width(cr, 1.5);
  setColour(cr, ChartStyle::kPayment);
  for (size_t k = 0; k < series.payment.size(); ++k) {
    const double x = panel.x(start + static_cast<double>(k) / perYear);
    const double y = payments.y(series.payment[k]);
    if (k == 0) {
      cairo_move_to(cr, x, y);
    } else {
      cairo_line_to(cr, x, y);
    }
    cairo_line_to(cr, panel.x(start + (static_cast<double>(k) + 1) / perYear), y);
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
  if (!series.payment.empty()) drawPaymentSteps(cr, panel, series);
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
  drawYearAxis(cr, panel, series);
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
  if (!series.payment.empty()) lineKey(ChartStyle::kPayment, false, "Payment (right)");
  boxKey(ChartStyle::kPrincipal, "Principal");
  boxKey(ChartStyle::kInterest, "Interest");
}

}  // namespace

ChartSpan chartSpanOf(const ChartSeries& series) {
  ChartSpan span{static_cast<double>(series.firstYear), series.firstYear + 1.0};
  if (!series.years.empty()) span = {static_cast<double>(series.years.front().year), series.years.back().year + 1.0};
  // The month after the last payment of the longer line, as a calendar year.
  const size_t payments = std::max(series.balance.size(), series.baselineBalance.size());
  const size_t months = (payments * 12 + static_cast<size_t>(series.paymentsPerYear) - 1) /
                        static_cast<size_t>(series.paymentsPerYear);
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
  // Room at the right for the payment's axis, when it has one.
  const double plotWidth = ChartStyle::kWidth - left - (series.payment.empty() ? 20 : 64);
  const ChartSpan span = chartSpanOf(series);
  drawLegend(cr, series, left, 16);
  drawBalancePanel(cr, Panel{left, 56, plotWidth, 160, 0, 1, 1, span.yearFrom, span.yearTo}, series);
  drawYearPanel(cr, Panel{left, 250, plotWidth, 140, 0, 1, 1, span.yearFrom, span.yearTo}, series);
  cairo_restore(cr);
}

}  // namespace qx
