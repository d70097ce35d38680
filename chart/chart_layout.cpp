#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

#include "text/number_text.h"

namespace qx {
namespace {

// The room kept around the panels, in points.
constexpr double kRightMargin = 20;
constexpr double kLegendTop = 16;
constexpr double kLegendRow = 20;
constexpr double kPanelTitleRoom = 26;  // a panel's title above it
constexpr double kYearAxisRoom = 46;    // the years and "Year" below the bars
constexpr double kLeastLabelGap = 14;   // between two year labels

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
  double low = 0, high = 1;  // dollars at the bottom and the top
  double step = 1;           // between the dollar axis's marks
  double yearFrom = 0, yearTo = 1;  // the time at the left and right edge, in years

  double x(double year) const { return left + (year - yearFrom) / (yearTo - yearFrom) * width; }
  double y(double dollars) const { return top + height - (dollars - low) / (high - low) * height; }
};

// Dollars from `low` to `high`, with a little room above; fewer marks on a
// short panel.
void fitDollars(Panel& panel, double low, double high) {
  low = std::min(low, 0.0);
  if (high <= low) high = low + 1;
  panel.step = tickStep(high - low, panel.height < 120 ? 3 : 5);
  panel.low = std::floor(low / panel.step) * panel.step;
  panel.high = std::ceil(high / panel.step) * panel.step;
}

class Marks {
 public:
  explicit Marks(std::vector<ChartMark>& marks) : marks_(marks) {}
  void line(std::vector<ChartPoint> points, ChartColour colour, double width, bool dashed = false) {
    marks_.push_back(ChartPolyline{std::move(points), colour, width, dashed});
  }
  void box(double x, double y, double width, double height, ChartColour colour, double outline = 0) {
    marks_.push_back(ChartBox{x, y, width, height, colour, outline});
  }
  void label(std::string text, double x, double y, Anchor horizontal, bool bold = false) {
    marks_.push_back(ChartLabel{std::move(text), x, y, horizontal, bold});
  }

 private:
  std::vector<ChartMark>& marks_;
};

void dollarAxis(Marks& marks, const Panel& panel, const std::string& title) {
  for (double value = panel.low; value <= panel.high + panel.step / 2; value += panel.step) {
    const double y = panel.y(value);
    marks.line({{panel.left, y}, {panel.left + panel.width, y}}, ChartPalette::kGrid, 0.5);
    marks.label(dollarLabel(value), panel.left - 6, y, Anchor::end);
  }
  marks.label(title, panel.left, panel.top - 13, Anchor::start, true);
  marks.line({{panel.left, panel.top}, {panel.left, panel.top + panel.height}, {panel.left + panel.width, panel.top + panel.height}},
             ChartPalette::kAxis, 1);
}

void yearAxis(Marks& marks, const Panel& panel, const ChartSeries& series) {
  if (series.years.empty()) return;
  const int first = series.years.front().year;
  const int last = static_cast<int>(std::ceil(panel.yearTo)) - 1;
  // As many labels as fit the width, a year's label being four digits.
  const double labelWidth = measureText("0000", {.size = kChartLabelSize}).width + kLeastLabelGap;
  const int most = std::max(1, static_cast<int>(panel.width / labelWidth));
  int step = std::max(1, static_cast<int>(tickStep(last - first + 1, most)));
  while ((last - first) / step + 1 > most) ++step;
  const double below = panel.top + panel.height;
  for (int year = first; year <= last; year += step) {
    marks.label(std::to_string(year), panel.x(year + 0.5), below + 11, Anchor::middle);
  }
  marks.label("Year", panel.left + panel.width / 2, below + 31, Anchor::middle, true);
}

// When the first payment falls, in years.
double startOf(const ChartSeries& series) { return series.firstYear + (series.firstMonth - 1) / 12.0; }

// When payment `k` (from 0) falls, in years: 12 or 26 to the year.
double paymentTime(const ChartSeries& series, size_t k) {
  return startOf(series) + static_cast<double>(k) / series.paymentsPerYear;
}

// The balance after each payment, from the amount before the first.
std::vector<ChartPoint> balancePoints(const Panel& panel, const ChartSeries& series, const std::vector<double>& balance) {
  std::vector<ChartPoint> points = {{panel.x(startOf(series)), panel.y(series.amount)}};
  for (size_t k = 0; k < balance.size(); ++k) {
    points.push_back({panel.x(paymentTime(series, k + 1)), panel.y(balance[k])});
  }
  return points;
}

// Each payment held from its date to the next, on a dollar scale of its own
// whose marks stand at the right of the panel.
void paymentSteps(Marks& marks, const Panel& panel, const ChartSeries& series) {
  Panel payments = panel;
  double high = 0;
  for (double value : series.payment) high = std::max(high, value);
  fitDollars(payments, 0, high);
  const double right = panel.left + panel.width;
  for (double value = payments.low; value <= payments.high + payments.step / 2; value += payments.step) {
    marks.label(dollarLabel(value), right + 6, payments.y(value), Anchor::start);
  }
  marks.label("Payment", right, panel.top - 13, Anchor::end, true);
  std::vector<ChartPoint> steps;
  for (size_t k = 0; k < series.payment.size(); ++k) {
    const double y = payments.y(series.payment[k]);
    steps.push_back({panel.x(paymentTime(series, k)), y});
    steps.push_back({panel.x(paymentTime(series, k + 1)), y});
  }
  marks.line(std::move(steps), ChartPalette::kPayment, 1.5);
}

void balancePanel(Marks& marks, Panel panel, const ChartSeries& series) {
  double high = series.amount;
  double low = 0;
  for (const std::vector<double>* line : {&series.balance, &series.baselineBalance}) {
    for (double value : *line) {
      high = std::max(high, value);
      low = std::min(low, value);
    }
  }
  fitDollars(panel, low, high);
  dollarAxis(marks, panel, "Balance");
  if (!series.baselineBalance.empty()) {
    marks.line(balancePoints(panel, series, series.baselineBalance), ChartPalette::kBaseline, 2, true);
  }
  marks.line(balancePoints(panel, series, series.balance), ChartPalette::kBalance, 2.5);
  if (!series.payment.empty()) paymentSteps(marks, panel, series);
}

// A box between two dollar heights.
void dollarBox(Marks& marks, const Panel& panel, double xLeft, double xRight, double from, double to,
               ChartColour colour) {
  const double top = std::min(panel.y(from), panel.y(to));
  marks.box(xLeft, top, xRight - xLeft, std::fabs(panel.y(to) - panel.y(from)), colour);
}

void yearPanel(Marks& marks, Panel panel, const ChartSeries& series) {
  double high = 0;
  double low = 0;
  for (const ChartYear& year : series.years) {
    high = std::max({high, year.principal, std::max(year.principal, 0.0) + year.interest});
    low = std::min({low, year.principal, year.interest});
  }
  fitDollars(panel, low, high);
  dollarAxis(marks, panel, "Paid each year");
  // One principal box and one interest box a year, interest stacked on
  // top; a principal below 0 (the balance grew) hangs under the axis.
  for (const ChartYear& year : series.years) {
    const double left = panel.x(year.year + 0.15);
    const double right = panel.x(year.year + 0.85);
    const double base = std::max(year.principal, 0.0);
    dollarBox(marks, panel, left, right, 0, year.principal, ChartPalette::kPrincipal);
    dollarBox(marks, panel, left, right, base, base + year.interest, ChartPalette::kInterest);
  }
  yearAxis(marks, panel, series);
}

// Line keys as short strokes, bar keys as squares drawn as thick outlines
// (a reader counting the bars by their fill finds the bars alone), along
// the top, on as many rows as the width takes. The bottom of the legend.
double legend(Marks& marks, const ChartSeries& series, double left, double right) {
  struct Key {
    const char* text;
    ChartColour colour;
    bool line;
    bool dashed;
  };
  const bool scenario = !series.baselineBalance.empty();
  std::vector<Key> keys = {{scenario ? "Balance with the scenario" : "Balance", ChartPalette::kBalance, true, false}};
  if (scenario) keys.push_back({"Balance as agreed", ChartPalette::kBaseline, true, true});
  if (!series.payment.empty()) keys.push_back({"Payment (right)", ChartPalette::kPayment, true, false});
  keys.push_back({"Principal", ChartPalette::kPrincipal, false, false});
  keys.push_back({"Interest", ChartPalette::kInterest, false, false});
  double x = left;
  double y = kLegendTop;
  for (const Key& key : keys) {
    const double mark = key.line ? 32 : 16;
    const double width = mark + measureText(key.text, {.size = kChartLabelSize}).width;
    if (x > left && x + width > right) {
      x = left;
      y += kLegendRow;
    }
    if (key.line) {
      marks.line({{x, y}, {x + 26, y}}, key.colour, key.dashed ? 2 : 2.5, key.dashed);
    } else {
      marks.box(x + 2.5, y - 2.5, 5, 5, key.colour, 5);
    }
    marks.label(key.text, x + mark, y, Anchor::start);
    x += width + 18;
  }
  return y + kLegendRow / 2;
}

}  // namespace

std::string dollarLabel(double value) {
  const long long whole = std::llround(std::fabs(value));
  return (value < 0 && whole != 0 ? "-$" : "$") + groupedWhole(whole);
}

ChartSpan chartSpanOf(const ChartSeries& series) {
  ChartSpan span{static_cast<double>(series.firstYear), series.firstYear + 1.0};
  if (!series.years.empty()) span = {static_cast<double>(series.years.front().year), series.years.back().year + 1.0};
  // The month after the last payment of the longer line, as a calendar year.
  const size_t payments = std::max(series.balance.size(), series.baselineBalance.size());
  const size_t perYear = static_cast<size_t>(series.paymentsPerYear);
  const size_t months = (payments * 12 + perYear - 1) / perYear;
  const int lastMonth = series.firstMonth - 1 + static_cast<int>(months);
  if (months > 0) span.yearTo = std::max(span.yearTo, series.firstYear + std::ceil(lastMonth / 12.0));
  return span;
}

std::string chartTitleOf(const ChartSeries& series) {
  std::string title = series.baselineBalance.empty()
                          ? "The balance month by month, and each calendar year's principal and interest"
                          : "The balance month by month with the scenario and as agreed, and each calendar year's "
                            "principal and interest";
  if (!series.payment.empty()) title += ", with the payment as it changes";
  return title;
}

ChartLayout chartLayoutOf(const ChartSeries& series, ChartFrame frame) {
  ChartLayout layout{frame, chartTitleOf(series), {}};
  Marks marks(layout.marks);
  layout.marks.push_back(ChartBox{0, 0, frame.width, frame.height, ChartPalette::kGround});
  // Room for "$1,000,000" left of the axes.
  const double left = 12 + measureText("$1,000,000", {.size = kChartLabelSize}).width;
  // Room at the right for the payment's axis, when it has one.
  const double right = series.payment.empty() ? kRightMargin : 12 + measureText("$10,000", {.size = kChartLabelSize}).width;
  const double plotWidth = frame.width - left - right;
  const double legendBottom = legend(marks, series, left, frame.width - kRightMargin);
  const double top = legendBottom + kPanelTitleRoom;
  const double room = frame.height - top - kPanelTitleRoom - kYearAxisRoom;
  const double balanceHeight = room * 0.53;
  const ChartSpan span = chartSpanOf(series);
  balancePanel(marks, Panel{left, top, plotWidth, balanceHeight, 0, 1, 1, span.yearFrom, span.yearTo}, series);
  yearPanel(marks,
            Panel{left, top + balanceHeight + kPanelTitleRoom, plotWidth, room - balanceHeight, 0, 1, 1, span.yearFrom,
                  span.yearTo},
            series);
  return layout;
}

}  // namespace qx
