/*
 * Turns floats into bare decimals: three of the functions strip the printout's own number text,
 * while exactText converts the float directly.
 */
#include "cli/figure_text.h"

#include <charconv>
#include <string_view>

#include "text/number_text.h"

namespace qx {
namespace {

// Blanks and the overflow mark off both ends; a zero before a bare point.
std::string plainNumber(std::string_view text) {
  const size_t start = text.find_first_not_of(" %");
  if (start == std::string_view::npos) return "0";
  const size_t end = text.find_last_not_of(' ');
  std::string plain(text.substr(start, end - start + 1));
  // The point may follow a minus sign: "-.25" has it at 1 and becomes "-0.25".
  const size_t point = plain.front() == '-' ? 1 : 0;
  if (plain.size() > point && plain[point] == '.') plain.insert(point, "0");
  return plain;
}

}  // namespace

std::string figureText(float value) { return plainNumber(formatMasked("##########.##", {value})); }

std::string wholeText(float value) { return plainNumber(formatMasked("######", {value})); }

std::string freeNumberText(float value) { return plainNumber(freeFormat(value)); }

std::string exactText(float value) {
  // Room for any finite float: the largest has 39 digits. to_chars adds no closing null, so
  // written.ptr marks the end.
  char digits[64];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return std::string(digits, written.ptr);
}

}  // namespace qx
