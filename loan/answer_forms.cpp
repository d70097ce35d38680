/*
 * Reads numbers as people type them into exact decimals, or gives the reason for refusing them.
 * readInForm picks a reader by form, and each strips its own signs and marks before parseDecimal
 * sees the digits. Money has two entries over one reader: readInForm adds the test for more than
 * 0, while readAmount leaves the sign and zero to its caller.
 */
#include "loan/answer_forms.h"

#include <cctype>

namespace qx {
namespace {

constexpr std::string_view kNotMoney = "must be an amount, as 300000 or $300,000.00";
constexpr std::string_view kNotRate = "must be a rate, as 6.5%, 6.5 or .065";
constexpr std::string_view kNotPercent = "must be a percent, as 1.5 or 1.5%";

// The casts to unsigned char are needed because std::isspace is undefined for negative values
// other than EOF, which a plain char may hold for non-ASCII text.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

// Empty text is not digits, so a missing group is refused as well.
bool allDigits(std::string_view text) {
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return !text.empty();
}

// "1,234,567" as "1234567": groups of three after the first of one to
// three; nothing when the commas stand anywhere else.
std::optional<std::string> withoutThousandsMarks(std::string_view whole) {
  if (whole.find(',') == std::string_view::npos) return std::string(whole);
  std::string digits;
  const size_t first = whole.find(',');
  if (first == 0 || first > 3 || !allDigits(whole.substr(0, first))) return std::nullopt;
  digits = whole.substr(0, first);
  // at stands on a comma at every step: in "1,234,567" it is 1, then 5, then 9, the end. The
  // length test refuses a short last group, as in "1,23".
  for (size_t at = first; at < whole.size(); at += 4) {
    if (whole[at] != ',' || at + 4 > whole.size() || !allDigits(whole.substr(at + 1, 3))) return std::nullopt;
    digits += whole.substr(at + 1, 3);
  }
  return digits;
}

// Dollars as written: a "$", thousands marks, cents after a point; or any
// number the plain reading takes. Of any sign.
Result<Decimal, std::string> readSignedMoney(std::string_view text) {
  std::string_view rest = trimmed(text);
  bool negative = false;
  if (!rest.empty() && rest.front() == '-') {
    negative = true;
    rest.remove_prefix(1);
  }
  if (!rest.empty() && rest.front() == '$') rest.remove_prefix(1);
  // The minus may stand on either side of the dollar sign, "-$5" or "$-5", but is taken once.
  if (!negative && !rest.empty() && rest.front() == '-') {
    negative = true;
    rest.remove_prefix(1);
  }
  const size_t point = rest.find('.');
  // Without a point, npos makes substr take the whole text. Only the part before the point may
  // have thousands marks removed.
  const std::optional<std::string> whole = withoutThousandsMarks(rest.substr(0, point));
  if (!whole) return std::string(kNotMoney);
  const std::string plain = *whole + (point == std::string_view::npos ? "" : std::string(rest.substr(point)));
  // One sign is already taken off, so a sign still here is a second one, as in "--5", or a plus. A
  // lone "$" leaves nothing and is refused too.
  if (plain.empty() || plain.front() == '+' || plain.front() == '-') return std::string(kNotMoney);
  std::optional<Decimal> value = parseDecimal(plain);
  if (!value) return std::string(kNotMoney);
  if (normalized(*value).scale > 2) return std::string("must be in whole cents, two places at most");
  return negative ? Decimal{-value->mantissa, value->scale} : *value;
}

Result<Decimal, std::string> readMoney(std::string_view text) {
  Result<Decimal, std::string> value = readSignedMoney(text);
  // A refusal from the signed reader passes through with its own words; only a number that was
  // read is compared with 0.
  if (value && !(Decimal{} < *value)) return std::string("must be more than 0");
  return value;
}

// A number of percent, with or without its sign.
Result<Decimal, std::string> readPercent(std::string_view text) {
  std::string_view rest = trimmed(text);
  if (!rest.empty() && rest.back() == '%') rest = trimmed(rest.substr(0, rest.size() - 1));
  const std::optional<Decimal> value = rest.empty() ? std::nullopt : parseDecimal(rest);
  if (!value) return std::string(kNotPercent);
  return *value;
}

// A rate as a percent ("6.5%", "6.5") or as a decimal fraction (".065").
Result<Decimal, std::string> readRate(std::string_view text) {
  std::string_view rest = trimmed(text);
  bool percent = false;
  if (!rest.empty() && rest.back() == '%') {
    percent = true;
    rest = trimmed(rest.substr(0, rest.size() - 1));
  }
  if (rest.empty()) return std::string(kNotRate);
  const std::optional<Decimal> value = parseDecimal(rest);
  if (!value) return std::string(kNotRate);
  // The size decides the reading, not the sign, so -6.5 is taken as a percent just as 6.5 is.
  const Decimal magnitude{value->isNegative() ? -value->mantissa : value->mantissa, value->scale};
  // Without a percent sign, "0.5" stays 0.5, which is 50%, while "0.5%" becomes 0.005. A bare "1"
  // is not below 1 and becomes 0.01.
  if (!percent && magnitude < Decimal::whole(1)) return *value;
  // A hundredth exactly: two places more.
  return Decimal{value->mantissa, value->scale + 2};
}

}  // namespace

Result<Decimal, std::string> readInForm(std::string_view text, NumberForm form) {
  switch (form) {
    case NumberForm::money:
      return readMoney(text);
    case NumberForm::rate:
      return readRate(text);
    case NumberForm::percent:
      return readPercent(text);
    // Leaves the switch for the plain reading below, which passes the text on untrimmed.
    case NumberForm::plain:
      break;
  }
  const std::optional<Decimal> value = parseDecimal(text);
  if (!value) return std::string("must be a number");
  return *value;
}

Result<Decimal, std::string> readAmount(std::string_view text) { return readSignedMoney(text); }

}  // namespace qx
