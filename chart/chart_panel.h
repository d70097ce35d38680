#pragma once

#include <string>
#include <vector>

#include "chart/chart_layout.h"

namespace qx {

// What every chart layout is made of: its marks, a panel's dollar and year
// axes, and a legend. Plain functions of their arguments, callable from any
// thread; measuring a label asks Pango, which is thread-safe.

// The room kept around the panels, in points.
inline constexpr double kChartRightMargin = 20;
inline constexpr double kChartLegendTop = 16;
inline constexpr double kChartLegendRow = 20;
inline constexpr double kChartPanelTitleRoom = 26;  // a panel's title above it
inline constexpr double kChartYearAxisRoom = 46;    // the years and "Year" below a panel

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at
// most `most` parts.
double tickStep(double span, int most);

// A panel of a chart: a box in points and the dollars it spans upwards.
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
void fitDollars(Panel& panel, double low, double high);

// Appends marks to a layout's.
class Marks {
 public:
  explicit Marks(std::vector<ChartMark>& marks) : marks_(marks) {}
  void line(std::vector<ChartPoint> points, ChartColour colour, double width, ChartDashes dashes = {}) {
    marks_.push_back(ChartPolyline{std::move(points), colour, width, dashes});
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

// The dollar marks with their grid lines, the title above, the axes' lines.
void dollarAxis(Marks& marks, const Panel& panel, const std::string& title);

// The calendar years under the panel from `firstYear`, as many as fit its
// width, and "Year".
void yearAxis(Marks& marks, const Panel& panel, int firstYear);

// A key of the legend: a line's short stroke, or a bar's square drawn as a
// thick outline (a reader counting the bars by their fill finds the bars
// alone).
struct LegendKey {
  std::string text;
  ChartColour colour;
  bool line = true;
  ChartDashes dashes = {};
};

// The keys along the top from `left`, on as many rows as the room to
// `right` takes. The bottom of the legend.
double legend(Marks& marks, const std::vector<LegendKey>& keys, double left, double right);

}  // namespace qx
