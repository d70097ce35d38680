#include "chart/chart_layout.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_panel.h"
#include "text/number_text.h"

namespace qx {
namespace {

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
    marks.line(balancePoints(panel, series, series.baselineBalance), ChartPalette::kBaseline, 2, kBaselineDashes);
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
  if (!series.years.empty()) yearAxis(marks, panel, series.years.front().year);
}

// The keys of the lines, then of the bars.
std::vector<LegendKey> legendKeys(const ChartSeries& series) {
  const bool scenario = !series.baselineBalance.empty();
  std::vector<LegendKey> keys = {{scenario ? "Balance with the scenario" : "Balance", ChartPalette::kBalance}};
  if (scenario) keys.push_back({"Balance as agreed", ChartPalette::kBaseline, true, kBaselineDashes});
  if (!series.payment.empty()) keys.push_back({"Payment (right)", ChartPalette::kPayment});
  keys.push_back({"Principal", ChartPalette::kPrincipal, false});
  keys.push_back({"Interest", ChartPalette::kInterest, false});
  return keys;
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

ChartLayout chartLayoutOf(const ChartSeries& series, ChartFrame frame) {
  ChartLayout layout{frame, chartTitleOf(series), {}};
  Marks marks(layout.marks);
  layout.marks.push_back(ChartBox{0, 0, frame.width, frame.height, ChartPalette::kGround});
  // Room for "$1,000,000" left of the axes.
  const double left = 12 + measureText("$1,000,000", {.size = kChartLabelSize}).width;
  // Room at the right for the payment's axis, when it has one.
  const double right =
      series.payment.empty() ? kChartRightMargin : 12 + measureText("$10,000", {.size = kChartLabelSize}).width;
  const double plotWidth = frame.width - left - right;
  const double legendBottom = legend(marks, legendKeys(series), left, frame.width - kChartRightMargin);
  const double top = legendBottom + kChartPanelTitleRoom;
  const double room = frame.height - top - kChartPanelTitleRoom - kChartYearAxisRoom;
  const double balanceHeight = room * 0.53;
  const ChartSpan span = chartSpanOf(series);
  balancePanel(marks, Panel{left, top, plotWidth, balanceHeight, 0, 1, 1, span.yearFrom, span.yearTo}, series);
  yearPanel(marks,
            Panel{left, top + balanceHeight + kChartPanelTitleRoom, plotWidth, room - balanceHeight, 0, 1, 1, span.yearFrom,
                  span.yearTo},
            series);
  return layout;
}

}  // namespace qx
