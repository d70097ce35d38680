#pragma once

#include <string>
#include <variant>
#include <vector>

#include "chart/chart_series.h"
#include "drawing/text_setting.h"

namespace qx {

// The one layout of a schedule's chart, drawn by two renderers: cairo for
// the client report (chart/chart_drawing.h) and SVG markup for the page and
// the download (chart/chart_svg.h). The balance month by month above, each
// calendar year's principal and interest as stacked bars below, axes in
// dollars and years, and a legend. A baseline balance is a dashed line of
// its own colour, so it is told apart in grey too. A payment that changes
// is a step line over the balance, on a dollar axis of its own at the right.

struct ChartColour {
  unsigned char red, green, blue;
  friend bool operator==(ChartColour, ChartColour) = default;
};

// The colours, each at least 3:1 against the white ground, the two bars'
// 3:1 against each other where they meet, and the labels' 4.5:1.
struct ChartPalette {
  static constexpr ChartColour kPrincipal = {0x12, 0x35, 0x5b};
  static constexpr ChartColour kInterest = {0xd4, 0x6a, 0x13};
  static constexpr ChartColour kBalance = {0x2e, 0x75, 0xb5};
  static constexpr ChartColour kBaseline = {0xb3, 0x47, 0x00};
  static constexpr ChartColour kPayment = {0x33, 0x85, 0x3f};
  static constexpr ChartColour kLabel = {0x33, 0x33, 0x33};
  static constexpr ChartColour kAxis = {0x33, 0x33, 0x33};
  static constexpr ChartColour kGrid = {0xd9, 0xd9, 0xd9};  // a guide for the eye, not a figure
  static constexpr ChartColour kGround = {0xff, 0xff, 0xff};
  // The parts of the whole monthly payment, in their order (principal and
  // interest, tax, insurance, dues, mortgage insurance): the bar and the
  // swatches of the page and of the client report.
  static constexpr ChartColour kParts[] = {
      kPrincipal, kInterest, kPayment, {0x6a, 0x3d, 0x9a}, {0xb3, 0x00, 0x00}};
};

// The size a chart is laid out at, in points (SVG pixels): the labels keep
// their size, the panels take the room. Wide for a desktop and the report,
// narrow for a phone, where the chart is shown at about its own width.
struct ChartFrame {
  double width;
  double height;
};
inline constexpr ChartFrame kWideChart = {720, 440};
inline constexpr ChartFrame kNarrowChart = {360, 560};
inline constexpr double kChartLabelSize = 12;

struct ChartPoint {
  double x, y;
};
// A line's dashes: `on` points drawn, `off` left; a solid line has none.
struct ChartDashes {
  double on = 0;
  double off = 0;
  bool solid() const { return off == 0; }
};
// The dashes of the loan as agreed beside a scenario's balance.
inline constexpr ChartDashes kBaselineDashes = {6, 4};
// A line through the points.
struct ChartPolyline {
  std::vector<ChartPoint> points;
  ChartColour colour;
  double width = 1;
  ChartDashes dashes = {};
};
// A filled box, or with `outline` a box drawn as a thick outline of that width.
struct ChartBox {
  double x, y, width, height;
  ChartColour colour;
  double outline = 0;
};
// A label placed by its box: `x` at its start, middle or end, `y` at its
// vertical middle.
struct ChartLabel {
  std::string text;
  double x, y;
  Anchor horizontal = Anchor::start;
  bool bold = false;
  double size = kChartLabelSize;
  ChartColour colour = ChartPalette::kLabel;
};
using ChartMark = std::variant<ChartPolyline, ChartBox, ChartLabel>;

// What the chart is: its frame and its marks in the order they are drawn.
struct ChartLayout {
  ChartFrame frame;
  std::string title;  // what the chart shows, in words
  std::vector<ChartMark> marks;
};

ChartLayout chartLayoutOf(const ChartSeries& series, ChartFrame frame = kWideChart);

// The time the chart spans, in years, shared by both panels: from the first
// bar's year to the end of the later of its years and its balance lines, so
// a loan as agreed that runs longer than its scenario is drawn whole.
struct ChartSpan {
  double yearFrom = 0;
  double yearTo = 1;
};
ChartSpan chartSpanOf(const ChartSeries& series);

// "$120,000": whole dollars with thousands marks, for an axis.
std::string dollarLabel(double value);

}  // namespace qx
