/*
 * Turns a span of dollars and years into a panel's scale, then draws the marks, labels and axis
 * lines that go with it. fitDollars has to run before drawDollarAxis, because it stores the step
 * and the rounded ends that the axis loop and the panel's y() read. The year axis relies on
 * yearFrom and yearTo instead, which nothing here sets.
 */
#include "chart/chart_axes.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace qx {

void setColour(cairo_t* cr, const double (&rgb)[3]) { cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]); }

double drawText(cairo_t* cr, const std::string& text, double x, double y, Anchor align, double size, bool bold) {
  return setText(cr, text, {.x = x, .y = y, .horizontal = align, .vertical = Anchor::middle},
                 {.size = size, .bold = bold})
      .width;
}

std::string dollarLabel(double value) {
  // Rounds before the sign is chosen, so -0.4 gives "$0" and not "-$0".
  const long long whole = std::llround(std::fabs(value));
  return (value < 0 && whole != 0 ? "-$" : "$") + groupedWhole(whole);
}

// The span 120,000 in 5 parts gives a rough step of 24,000 and a power of 10,000; the first factor
// to reach it is 2.5, so the step is 25,000.
double tickStep(double span, int most) {
  if (span <= 0) return 1;
  const double rough = span / most;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

void fitDollars(Panel& panel, double low, double high) {
  // Zero stays within the panel even when all amounts are positive.
  low = std::min(low, 0.0);
  // An empty span would make the panel's y() divide by zero.
  if (high <= low) high = low + 1;
  panel.step = tickStep(high - low, 5);
  panel.low = std::floor(low / panel.step) * panel.step;
  panel.high = std::ceil(high / panel.step) * panel.step;
}

void drawDollarAxis(cairo_t* cr, const Panel& panel, const std::string& title) {
  cairo_set_line_width(cr, 0.5);
  // The extra half step keeps the top mark when repeated addition drifts slightly past it.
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

void drawYearAxis(cairo_t* cr, const Panel& panel, int firstYear) {
  // A panel ending at exactly 2030.0 has 2029 as its last year.
  const int last = static_cast<int>(std::ceil(panel.yearTo)) - 1;
  // Five years give a step of 0.5, which the cast cuts to 0; the floor of 1 keeps the remainder
  // below from dividing by zero.
  const int step = std::max(1, static_cast<int>(tickStep(last - firstYear + 1, 10)));
  cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
  const double below = panel.top + panel.height;
  for (int year = firstYear; year <= last; ++year) {
    if ((year - firstYear) % step != 0) continue;
    drawText(cr, std::to_string(year), panel.x(year + 0.5), below + 10, Anchor::middle);
  }
  drawText(cr, "Year", panel.left + panel.width / 2, below + 26, Anchor::middle, kLabelSize, true);
}

}  // namespace qx
