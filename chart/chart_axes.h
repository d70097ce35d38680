#pragma once

#include <cairo.h>

#include <string>

#include "drawing/text_setting.h"

namespace qx {

// What every drawing of the chart folder shares: the labels, the dollar
// axis and the year axis of a panel. Callable from any thread, each call
// on its own cairo context.

inline constexpr double kLabelSize = 10;

void setColour(cairo_t* cr, const double (&rgb)[3]);

// A label placed by its box: `x` at its start, middle or end, `y` at its
// vertical middle. Its width.
double drawText(cairo_t* cr, const std::string& text, double x, double y, Anchor align, double size = kLabelSize,
                bool bold = false);

// "$120,000": whole dollars with thousands marks, for an axis.
std::string dollarLabel(double value);

// A step of 1, 2, 2.5 or 5 times a power of ten that cuts `span` into at
// most `most` parts.
double tickStep(double span, int most);

// A panel of a chart: a box in points and the dollars it spans upwards.
struct Panel {
  double left, top, width, height;
  double low, high;  // dollars at the bottom and the top
  double step;       // between the dollar axis's marks
  double yearFrom, yearTo;  // the time at the left and right edge, in years

  double x(double year) const { return left + (year - yearFrom) / (yearTo - yearFrom) * width; }
  double y(double dollars) const { return top + height - (dollars - low) / (high - low) * height; }
};

// Dollars from `low` to `high`, with a little room above.
void fitDollars(Panel& panel, double low, double high);

// The dollar marks with their grid lines, the title above, the axes' lines.
void drawDollarAxis(cairo_t* cr, const Panel& panel, const std::string& title);

// The calendar years under the panel from `firstYear`, every one or every
// few, and "Year".
void drawYearAxis(cairo_t* cr, const Panel& panel, int firstYear);

}  // namespace qx
