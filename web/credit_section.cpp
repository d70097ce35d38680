/*
 * Writes the cost of credit as one HTML section, with heading, introduction, figures and notes in
 * the order they are given.
 */
#include "web/credit_section.h"

#include "web/cost_routes.h"
#include "web/pages.h"

namespace qx {

std::string creditSectionHtml(const ReportFigures& figures) {
  std::string html = std::string("<section id=\"cost-of-credit\">\n") + "<h2>" +
                     htmlEscaped(figures.title) + "</h2>\n<p>" + htmlEscaped(figures.intro) + "</p>\n<dl>";
  for (const ReportFigure& figure : figures.figures) {
    // One term with two descriptions, the value and its meaning, told apart by their classes.
    html += "<dt>" + htmlEscaped(figure.label) + "</dt><dd class=\"figure\">" + htmlEscaped(figure.value) +
            "</dd><dd class=\"meaning\">" + htmlEscaped(figure.meaning) + "</dd>";
  }
  html += "</dl>\n";
  for (const std::string& note : figures.notes) {
    html += "<p class=\"answer\" id=\"disclosed-apr\">" + htmlEscaped(note) + "</p>\n";
  }
  return html + "</section>\n";
}

}  // namespace qx
