/*
 * Turns typed text into numbers, or nothing when the text does not fit. Both reply parsers trim
 * blanks, take an empty reply as zero and check the form with isOneNumber before converting, so
 * strtof and strtod never meet words, hex or trailing text. parseDigits stands apart and trims
 * nothing.
 */
#include "text/number_input.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace qx {
namespace {

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

size_t skipDigits(std::string_view text, size_t at) {
  while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

// True when `text` is exactly: sign? digits [. digits] (E sign? digits)?
bool isOneNumber(std::string_view text) {
  size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  size_t wholeEnd = skipDigits(text, at);
  size_t fractionEnd = wholeEnd;
  if (fractionEnd < text.size() && text[fractionEnd] == '.') fractionEnd = skipDigits(text, fractionEnd + 1);
  // The point is not a digit, hence the minus one: "1.5" counts 1 + 1, while a lone "." counts 0
  // and is refused.
  size_t mantissaDigits = (wholeEnd - at) + (fractionEnd > wholeEnd ? fractionEnd - wholeEnd - 1 : 0);
  if (mantissaDigits == 0) return false;
  at = fractionEnd;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
    size_t exponentEnd = skipDigits(text, at);
    if (exponentEnd == at) return false;
    at = exponentEnd;
  }
  return at == text.size();
}

}  // namespace

std::optional<float> parseSingleReply(std::string_view reply) {
  std::string_view text = trimBlanks(reply);
  if (text.empty()) return 0.0f;
  if (!isOneNumber(text)) return std::nullopt;
  // strtof needs a terminating zero, which a string_view does not promise.
  std::string copy(text);
  float value = std::strtof(copy.c_str(), nullptr);
  // A number too large for a float, such as "1e39", comes back infinite.
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::optional<int16_t> parseInt16Reply(std::string_view reply) {
  std::string_view text = trimBlanks(reply);
  if (text.empty()) return int16_t{0};
  if (!isOneNumber(text)) return std::nullopt;
  std::string copy(text);
  double value = std::round(std::strtod(copy.c_str(), nullptr));
  // Tested after rounding: 32767.4 passes as 32767, but 32767.5 has become 32768 and is refused,
  // as is infinity.
  if (!(value >= -32768.0 && value <= 32767.0)) return std::nullopt;
  return static_cast<int16_t>(value);
}

std::optional<int64_t> parseDigits(std::string_view text) {
  int64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars itself accepts a minus sign, and stops early at "1.0", leaving end short.
  if (text.empty() || text.front() == '-' || error != std::errc() || end != text.data() + text.size()) {
    return std::nullopt;
  }
  return value;
}

}  // namespace qx
