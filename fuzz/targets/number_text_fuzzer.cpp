// The number text over arbitrary float bit patterns: free format reads back
// to seven digits, and each of the suite's picture masks shows the value
// rounded to its places, at the mask's width or whole behind a "%". The
// first byte picks the mask; an arbitrary mask of the input's tail must not
// crash the formatter either.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz/program_run.h"
#include "text/number_input.h"
#include "text/number_text.h"

namespace {

// A mask as the suite prints it: literal text, one field, literal text.
struct SuiteMask {
  std::string_view before;
  std::string_view field;
  std::string_view after;
};

constexpr SuiteMask kSuiteMasks[] = {
    {"                    AMOUNT OF LOAN: ", "$$#######,.##", ""},
    {"                    INTEREST RATE: ", "##.##", "%"},
    {"                    LOAN PERIOD: ", "##", " YEARS"},
    {"                    MARGINAL TAX RATE: ", "##", "%"},
    {"                    THE PAYMENT IS: ", "$$######,.##", ""},
    {"             EFFECTIVE TAX SAVING CURRENT YEAR -  ", "$$#####,.##", ""},
    {"             EFFECTIVE TAX SAVING TO DATE ------  ", "$$#####,.##", ""},
    {"      THERE WILL BE ", "###", ""},
    {"   THERE WILL BE ", "###", ""},
    {"     ", "$$#####,.##", ""},
    {"    ", "$$#####,.##", ""},
    {"   ", "####", ""},
    {" PAYMENTS OF ", "$$###,.##", ""},
    {" AND 1 PAYMENT OF ", "$$#####,.##", ""},
};

void checkFreeFormat(float value) {
  std::string text = qx::freeFormat(value);
  if (!std::isfinite(value)) return;
  qx::failWhen(!qx::nonFiniteFigure(text, {}).empty(), "finite value shown as NaN or Inf", text);
  qx::failWhen(text.size() > 15 || text.back() != ' ' || (text[0] != ' ' && text[0] != '-'),
               "free format out of shape", text);
  std::optional<float> back = qx::parseSingleReply(text);
  qx::failWhen(!back, "free format does not read back", text);
  // Seven significant digits: within half a unit of the seventh, then the
  // float's own rounding of the text read back; subnormals to their spacing.
  double slack = std::fabs(static_cast<double>(value)) * 6e-7 + 1.5e-45;
  qx::failWhen(std::fabs(static_cast<double>(*back) - value) > slack, "free format not the value", text);
}

void checkSuiteMask(const SuiteMask& mask, float value) {
  std::string whole = std::string(mask.before) + std::string(mask.field) + std::string(mask.after);
  std::string text = qx::formatMasked(whole, {value});
  if (!std::isfinite(value)) return;
  qx::failWhen(!qx::nonFiniteFigure(text, {}).empty(), "finite value shown as NaN or Inf", text);
  bool fits = text.size() == whole.size();
  size_t fieldAt = mask.before.size();
  qx::failWhen(text.compare(0, fieldAt, mask.before) != 0, "text before the field lost", text);
  qx::failWhen(text.size() < whole.size() ||
                   text.compare(text.size() - mask.after.size(), mask.after.size(), mask.after) != 0,
               "text after the field lost", text);
  std::string field = text.substr(fieldAt, text.size() - fieldAt - mask.after.size());
  qx::failWhen(!fits && field[0] != '%', "a wider field without its %", text);
  std::string digits;
  for (char c : field) {
    if (c != '$' && c != ',' && c != ' ' && c != '%') digits += c;
  }
  double shown = std::strtod(digits.c_str(), nullptr);
  size_t point = mask.field.find('.');
  int decimals = point == std::string_view::npos ? 0 : static_cast<int>(mask.field.size() - point - 1);
  double slack = 0.5 * std::pow(10.0, -decimals) + std::fabs(static_cast<double>(value)) * 1e-15;
  qx::failWhen(std::fabs(shown - value) > slack, "masked figure not the value rounded", text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const SuiteMask& mask = kSuiteMasks[data[0] % std::size(kSuiteMasks)];
  size_t at = 1;
  for (; at + sizeof(float) <= size && at < 1 + 4 * sizeof(float); at += sizeof(float)) {
    float value;
    std::memcpy(&value, data + at, sizeof value);
    checkFreeFormat(value);
    checkSuiteMask(mask, value);
    int16_t whole;
    std::memcpy(&whole, data + at, sizeof whole);
    std::optional<int16_t> back = qx::parseInt16Reply(qx::freeFormat(whole));
    qx::failWhen(!back || *back != whole, "whole number does not read back", qx::freeFormat(whole));
  }
  // Whatever follows is a mask of its own, over the same values.
  std::string_view tail(reinterpret_cast<const char*>(data + at), size - at);
  float value = 0;
  if (size >= 5) std::memcpy(&value, data + 1, sizeof value);
  qx::formatMasked(tail, {value, -value});
  qx::formatMaskedText(tail, tail);
  return 0;
}
