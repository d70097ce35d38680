/*
 * Works out round axis steps for a panel and appends its grid lines, axis lines, labels and the
 * legend as marks. fitDollars settles a panel's dollar range and step first, and dollarAxis then
 * walks that range from bottom to top. tickStep serves both dollars and years.
 */
#include "chart/chart_panel.h"

#include <algorithm>
#include <cmath>

namespace qx {

namespace {
constexpr double kLeastLabelGap = 14;  // between two year labels
}  // namespace

// Takes the first factor that reaches span / most: 1100 in at most 5 parts needs 220, so power is
// 100 and the step 250.
double tickStep(double span, int most) {
  if (span <= 0) return 1;
  const double rough = span / most;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (double factor : {1.0, 2.0, 2.5, 5.0, 10.0}) {
    if (factor * power >= rough) return factor * power;
  }
  return 10 * power;
}

// Both ends are rounded outwards to multiples of the step, so 0 falls on a mark. Keeping high
// above low spares Panel::y a division by zero.
void fitDollars(Panel& panel, double low, double high) {
  low = std::min(low, 0.0);
  if (high <= low) high = low + 1;
  panel.step = tickStep(high - low, panel.height < 120 ? 3 : 5);
  panel.low = std::floor(low / panel.step) * panel.step;
  panel.high = std::ceil(high / panel.step) * panel.step;
}

void dollarAxis(Marks& marks, const Panel& panel, const std::string& title) {
  // Half a step of slack keeps the top mark when repeated adding drifts past high.
  for (double value = panel.low; value <= panel.high + panel.step / 2; value += panel.step) {
    const double y = panel.y(value);
    marks.line({{panel.left, y}, {panel.left + panel.width, y}}, ChartPalette::kGrid, 0.5);
    marks.label(dollarLabel(value), panel.left - 6, y, Anchor::end);
  }
  marks.label(title, panel.left, panel.top - 13, Anchor::start, true);
  marks.line({{panel.left, panel.top}, {panel.left, panel.top + panel.height}, {panel.left + panel.width, panel.top + panel.height}},
             ChartPalette::kAxis, 1);
}

void yearAxis(Marks& marks, const Panel& panel, int firstYear) {
  const int last = static_cast<int>(std::ceil(panel.yearTo)) - 1;
  // As many labels as fit the width, a year's label being four digits.
  const double labelWidth = measureText("0000", {.size = kChartLabelSize}).width + kLeastLabelGap;
  const int most = std::max(1, static_cast<int>(panel.width / labelWidth));
  // The cast cuts 2.5 to 2, which can crowd the axis: 16 years with room for 7 labels would get 8,
  // so the loop below raises the step to 3.
  int step = std::max(1, static_cast<int>(tickStep(last - firstYear + 1, most)));
  while ((last - firstYear) / step + 1 > most) ++step;
  const double below = panel.top + panel.height;
  for (int year = firstYear; year <= last; year += step) {
    marks.label(std::to_string(year), panel.x(year + 0.5), below + 11, Anchor::middle);
  }
  marks.label("Year", panel.left + panel.width / 2, below + 31, Anchor::middle, true);
}

double legend(Marks& marks, const std::vector<LegendKey>& keys, double left, double right) {
  double x = left;
  double y = kChartLegendTop;
  for (const LegendKey& key : keys) {
    const double mark = key.line ? 32 : 16;
    const double width = mark + measureText(key.text, {.size = kChartLabelSize}).width;
    // A key wider than the whole row stays where it is when it is the first there, so no row is
    // left empty.
    if (x > left && x + width > right) {
      x = left;
      y += kChartLegendRow;
    }
    if (key.line) {
      marks.line({{x, y}, {x + 26, y}}, key.colour, key.dashes.solid() ? 2.5 : 2, key.dashes);
    } else {
      // The stroke lies half on each side of the edge, so this covers a full 10 point square from
      // x, centred on y.
      marks.box(x + 2.5, y - 2.5, 5, 5, key.colour, 5);
    }
    marks.label(key.text, x + mark, y, Anchor::start);
    x += width + 18;
  }
  return y + kChartLegendRow / 2;
}

}  // namespace qx
