#include "text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qx {
namespace {

// The exact decimal value of a float's magnitude: 0.digits x 10^point, with
// no leading or trailing zero digit ("" for zero).
struct Decimal {
  std::string digits;
  int point = 0;
};

Decimal exactDecimal(float value) {
  // 120 significant digits are more than any float's exact expansion needs.
  char text[160];
  std::snprintf(text, sizeof text, "%.120e", std::fabs(static_cast<double>(value)));
  Decimal d;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') d.digits += *p;
  }
  d.point = std::atoi(p + 1) + 1;
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// Keeps the first `keep` digits, rounding halves away from zero.
Decimal roundToDigits(Decimal d, int keep) {
  if (keep < 0) return Decimal{};
  if (static_cast<int>(d.digits.size()) <= keep) return d;
  bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
    if (i < 0) {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    } else {
      ++d.digits[i];
    }
  }
  d.digits.erase(d.digits.find_last_not_of('0') + 1);
  if (d.digits.empty()) d.point = 0;
  return d;
}

// The digit at `index`, counted from the first significant one; 0 outside them.
char digitAt(const Decimal& d, int index) {
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string freeFormatDigits(const Decimal& d) {
  if (d.digits.empty()) return "0";
  int count = static_cast<int>(d.digits.size());
  bool fixed = d.point >= 1 ? d.point <= 7 : count - d.point <= 7;
  std::string text;
  if (fixed) {
    if (d.point >= 1) {
      for (int i = 0; i < d.point; ++i) text += digitAt(d, i);
      if (count > d.point) text += "." + d.digits.substr(d.point);
    } else {
      text = "." + std::string(-d.point, '0') + d.digits;
    }
    return text;
  }
  text = d.digits.substr(0, 1);
  if (count > 1) text += "." + d.digits.substr(1);
  int exponent = d.point - 1;
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
  return text + tail;
}

struct Mask {
  std::string_view before;
  std::string_view field;
  std::string_view after;
};

Mask splitMask(std::string_view mask) {
  size_t start = std::min({mask.find("$$"), mask.find('#'), mask.find('\\')});
  if (start == std::string_view::npos) return Mask{mask, {}, {}};
  size_t end = start;
  if (mask[start] == '\\') {
    size_t close = mask.find('\\', start + 1);
    end = close == std::string_view::npos ? mask.size() : close + 1;
  } else {
    if (mask.compare(start, 2, "$$") == 0) end += 2;
    while (end < mask.size() && (mask[end] == '#' || mask[end] == ',')) ++end;
    if (end + 1 < mask.size() && mask[end] == '.' && mask[end + 1] == '#') {
      ++end;
      while (end < mask.size() && mask[end] == '#') ++end;
    }
  }
  return Mask{mask.substr(0, start), mask.substr(start, end - start), mask.substr(end)};
}

std::string withCommas(const std::string& whole) {
  std::string text;
  int n = static_cast<int>(whole.size());
  for (int i = 0; i < n; ++i) {
    if (i > 0 && (n - i) % 3 == 0) text += ',';
    text += whole[i];
  }
  return text;
}

std::string formatField(std::string_view field, float value) {
  if (!std::isfinite(value)) return "%" + std::string(std::isnan(value) ? "NaN" : "Inf");
  bool dollar = field.substr(0, 2) == "$$";
  size_t point = field.find('.');
  int places = static_cast<int>(point == std::string_view::npos ? field.size() : point);
  int decimals = point == std::string_view::npos ? 0 : static_cast<int>(field.size() - point - 1);
  bool comma = field.find(',') != std::string_view::npos;

  Decimal d = exactDecimal(value);
  d = roundToDigits(d, d.point + decimals);
  std::string whole;
  for (int i = 0; i < d.point; ++i) whole += digitAt(d, i);
  if (whole.empty()) whole = "0";
  if (comma) whole = withCommas(whole);
  if (dollar) whole = "$" + whole;
  if (value < 0 && !d.digits.empty()) whole = "-" + whole;

  std::string fraction;
  if (decimals > 0) {
    fraction = ".";
    for (int i = 0; i < decimals; ++i) fraction += digitAt(d, d.point + i);
  }
  int width = static_cast<int>(whole.size());
  if (width > places) return "%" + whole + fraction;
  return std::string(places - width, ' ') + whole + fraction;
}

}  // namespace

std::string freeFormat(float value) {
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  Decimal d = roundToDigits(exactDecimal(value), 7);
  std::string sign = value < 0 && !d.digits.empty() ? "-" : " ";
  return sign + freeFormatDigits(d) + " ";
}

std::string freeFormat(int16_t value) {
  std::string digits = std::to_string(std::abs(static_cast<int>(value)));
  return (value < 0 ? "-" : " ") + digits + " ";
}

std::string formatMasked(std::string_view mask, std::initializer_list<float> values) {
  Mask parts = splitMask(mask);
  std::string text;
  for (float value : values) {
    text += parts.before;
    text += formatField(parts.field, value);
  }
  text += parts.after;
  return text;
}

std::string formatMaskedText(std::string_view mask, std::string_view text) {
  Mask parts = splitMask(mask);
  std::string field(text.substr(0, parts.field.size()));
  field.resize(parts.field.size(), ' ');
  return std::string(parts.before) + field + std::string(parts.after);
}

}  // namespace qx
