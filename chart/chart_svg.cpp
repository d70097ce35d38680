/*
 * Writes a chart layout as one SVG string. chartSvg lays out a series and hands the result to
 * layoutSvg, which writes the header and title and then visits the marks one by one. SvgMarks
 * appends an element for each mark to that same string, with its numbers and colours formatted by
 * the small helpers above it.
 */
#include "chart/chart_svg.h"

#include <cstdio>
#include <variant>

#include "drawing/text_setting.h"
#include "text/markup.h"
#include "text/utf8.h"

namespace qx {
namespace {

// A coordinate to a hundredth of a point, without trailing zeros.
std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  // A finite value has a point and two decimals here, so the trimming cannot eat into the whole
  // part: 12.50 becomes 12.5 and 100.00 becomes 100. A small negative value that rounds to -0.00
  // ends as 0.
  std::string shown = text;
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown == "-0" ? "0" : shown;
}

std::string colourOf(ChartColour colour) {
  char text[8];
  // Two padded digits a channel fill the buffer exactly: the hash, six digits and the closing
  // null.
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

const char* anchorOf(Anchor anchor) {
  return anchor == Anchor::start ? "start" : anchor == Anchor::middle ? "middle" : "end";
}

// The visitor for ChartMark: std::visit needs an overload for each alternative, so a new kind of
// mark does not compile until it is handled here. The operators can be const because they change
// the string behind the reference, not the member.
struct SvgMarks {
  std::string& svg;

  void operator()(const ChartPolyline& line) const {
    if (line.points.empty()) return;
    svg += "<polyline fill=\"none\" stroke=\"" + colourOf(line.colour) + "\" stroke-width=\"" + number(line.width) +
           "\" stroke-linejoin=\"round\"";
    if (!line.dashes.solid()) svg += " stroke-dasharray=\"" + number(line.dashes.on) + " " + number(line.dashes.off) + "\"";
    svg += " points=\"";
    for (size_t k = 0; k < line.points.size(); ++k) {
      if (k > 0) svg += ' ';
      svg += number(line.points[k].x) + "," + number(line.points[k].y);
    }
    svg += "\"/>\n";
  }
  void operator()(const ChartBox& box) const {
    svg += "<rect x=\"" + number(box.x) + "\" y=\"" + number(box.y) + "\" width=\"" + number(box.width) +
           "\" height=\"" + number(box.height) + "\"";
    svg += box.outline > 0 ? " fill=\"none\" stroke=\"" + colourOf(box.colour) + "\" stroke-width=\"" +
                                 number(box.outline) + "\""
                           : " fill=\"" + colourOf(box.colour) + "\"";
    svg += "/>\n";
  }
  void operator()(const ChartLabel& label) const {
    // Escaping comes last, on the final text, so a label holding < or & cannot break the markup.
    svg += "<text x=\"" + number(label.x) + "\" y=\"" + number(label.y) + "\" text-anchor=\"" +
           anchorOf(label.horizontal) + "\" dominant-baseline=\"central\" font-size=\"" + number(label.size) +
           "\" fill=\"" + colourOf(label.colour) + "\"" + (label.bold ? " font-weight=\"bold\"" : "") + ">" +
           markupEscaped(composed(validUtf8(label.text))) + "</text>\n";
  }
};

}  // namespace

std::string chartSvg(const ChartSeries& series, ChartFrame frame) { return layoutSvg(chartLayoutOf(series, frame)); }

std::string layoutSvg(const ChartLayout& layout) {
  const std::string width = number(layout.frame.width);
  const std::string height = number(layout.frame.height);
  // The viewBox repeats the width and height, so one unit of a mark's coordinates is one SVG pixel
  // at the drawing's own size. aria-labelledby must keep matching the title's id.
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    width + "\" height=\"" + height + "\" viewBox=\"0 0 " + width + " " + height +
                    "\" role=\"img\" aria-labelledby=\"chart-title\">\n<title id=\"chart-title\">" +
                    markupEscaped(layout.title) + "</title>\n<g id=\"chart\" font-family=\"" + kDrawingFont +
                    ", sans-serif\">\n";
  // SVG paints in document order, so a later mark covers an earlier one and the layout's ground
  // box has to stay first.
  for (const ChartMark& mark : layout.marks) std::visit(SvgMarks{svg}, mark);
  return svg + "</g>\n</svg>\n";
}

}  // namespace qx
