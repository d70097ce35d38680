#include "export/figure_text.h"

#include <charconv>
#include <optional>
#include <string_view>

#include "text/number_text.h"

namespace qx {
namespace {

// `text` without the blanks and the overflow mark at its ends, with a zero
// before a bare point, appended to `out`.
void appendPlain(std::string& out, std::string_view text) {
  size_t start = 0;
  while (start < text.size() && (text[start] == ' ' || text[start] == '%')) ++start;
  size_t end = text.size();
  while (end > start && text[end - 1] == ' ') --end;
  if (start == end) {
    out += '0';
    return;
  }
  text = text.substr(start, end - start);
  const size_t point = text.front() == '-' ? 1 : 0;
  if (text.size() > point && text[point] == '.') {
    out += text.substr(0, point);
    out += '0';
    text.remove_prefix(point);
  }
  out += text;
}

std::string plainNumber(std::string_view text) {
  std::string plain;
  appendPlain(plain, text);
  return plain;
}

// What `append` writes of `value`, as a string of its own.
template <class Value>
std::string textOf(void (*append)(std::string&, Value), Value value) {
  std::string text;
  append(text, value);
  return text;
}

}  // namespace

void appendFigure(std::string& out, float value) { appendPlainDecimal(out, value, 2); }

void appendFigure(std::string& out, Cents value) { appendPlainDecimal(out, value, 2); }

std::string figureText(Cents value) { return textOf<Cents>(appendFigure, value); }

std::string dollarText(Cents value) { return moneyText(value, true); }

std::string dollarTextOf(const std::string& figure) {
  // Digits, a point and two places, and a sign: anything else is not a figure.
  const size_t point = figure.find('.');
  const bool plain = point != std::string::npos && point + 3 == figure.size() &&
                     figure.find_first_not_of("-0123456789.") == std::string::npos;
  const std::optional<Decimal> cents = plain ? parseDecimal(figure) : std::nullopt;
  if (!cents) return figure;
  return moneyText(toCents(*cents), true);
}

// The printout's cents of the float, written as money: the same digits as
// the plain figure.
std::string dollarText(float value) { return dollarTextOf(figureText(value)); }

std::string yearsAndMonthsText(int months) {
  if (months == 0) return "no time";
  const std::string sign = months < 0 ? "-" : "";
  const int span = months < 0 ? -months : months;
  const auto count = [](int n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string text;
  if (span >= 12) text = count(span / 12, "year", "years");
  if (span % 12 != 0) text += (text.empty() ? "" : " ") + count(span % 12, "month", "months");
  return sign + text;
}

std::string freeNumberText(Decimal value) { return plainNumber(freeFormat(value)); }

std::string exactText(Decimal value) {
  value = normalized(value);
  std::string text;
  appendPlainDecimal(text, value, value.scale);
  return text;
}

void appendWhole(std::string& out, float value) { appendPlainDecimal(out, value, 0); }

std::string figureText(float value) { return textOf<float>(appendFigure, value); }

std::string wholeText(float value) { return textOf<float>(appendWhole, value); }

std::string freeNumberText(float value) { return plainNumber(freeFormat(value)); }

std::string exactText(float value) {
  char digits[64];
  const std::to_chars_result written = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed);
  return std::string(digits, written.ptr);
}

}  // namespace qx
