// Number text against the routine it replaced, which read every float's exact
// decimal expansion from printf. That routine is kept here, as it was, as the
// reference: the integer arithmetic must give the same bytes for every value.
//
// The regular run covers a dense but bounded set of values in a few seconds.
// QUORVALEX_EXHAUSTIVE=1 adds the whole sweep: every cent up to 10^7, every
// exact half at 0 to 3 places and every power of two (some minutes).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iomanip>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "text/figure_digits.h"
#include "text/number_text.h"

namespace qx {
namespace {
namespace reference {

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

std::string freeFormat(float value) {
  if (std::isnan(value)) return " NaN ";
  if (std::isinf(value)) return value < 0 ? "-Inf " : " Inf ";
  Decimal d = roundToDigits(exactDecimal(value), 7);
  std::string sign = value < 0 && !d.digits.empty() ? "-" : " ";
  return sign + freeFormatDigits(d) + " ";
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

// A value with no field around it: the text of a field wide enough for any
// float, without its leading blanks.
std::string plainDecimal(float value, int places) {
  if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : "Inf";
  std::string field(40, '#');
  if (places > 0) field += "." + std::string(static_cast<size_t>(places), '#');
  std::string text = formatMasked(field, {value});
  return text.substr(text.find_first_not_of(' '));
}

}  // namespace reference

// Every mask the programs print numbers through and those of the unit tests,
// then fields the programs do not use: other places (a field of more than 19
// places takes another path), a field wide enough for the largest float, a
// lone "$$", a text field and a mask without a field. Then the edges of a
// mask read once, which writes fields of up to 9 places into a picture of
// at most 64 bytes with the text before them: "$" without commas, commas
// without "$", text on both sides, 9 and 10 places, 64 and 65 bytes.
const std::vector<std::string> kMasks = {
    "$$#######,.##",
    "$$######,.##",
    "$$#####,.##",
    "$$###,.##",
    "##.##",
    "##",
    "###",
    "####",
    "## YEARS",
    "                    AMOUNT OF LOAN: $$#######,.##",
    "                    INTEREST RATE: ##.##%",
    "                    LOAN PERIOD: ## YEARS",
    "                    MARGINAL TAX RATE: ##%",
    "   THERE WILL BE ###",
    "      THERE WILL BE ###",
    " PAYMENTS OF $$###,.##",
    " AND 1 PAYMENT OF $$#####,.##",
    "   ####",
    "    $$#####,.##",
    "     $$#####,.##",
    "             EFFECTIVE TAX SAVING CURRENT YEAR -  $$#####,.##",
    "             EFFECTIVE TAX SAVING TO DATE ------  $$#####,.##",
    "                    THE PAYMENT IS: $$######,.##",
    "#.#",
    "$$#,###.#",
    "#####.###",
    "#.#####",
    "##.############",
    "#.###################",
    "##.####################",
    "#,###,###,###,###,###,###,###,###,###,###,###,###,###.##",
    "#." + std::string(160, '#'),
    "$$",
    "#",
    "\\  \\",
    "NO FIELD",
    "$$###.##",
    "##,###",
    "#,###.#",
    " RATE ##.# PCT",
    "#.#########",
    "#.##########",
    "\\ .  \\",
    std::string(56, '.') + "$$###.##",
    std::string(57, '.') + "$$###.##",
};

// The float nearest k/100, through double.
float cents(uint64_t k) { return static_cast<float>(static_cast<double>(k) / 100.0); }

// A set of values: `count` indexes, each giving a float or none.
struct ValueSet {
  uint64_t count;
  std::function<std::optional<float>(uint64_t)> at;
};

// The cents k = first, first + stride, ... below `end`, leaving out a k whose
// float is that of k - 1.
ValueSet centsFrom(uint64_t first, uint64_t end, uint64_t stride) {
  return {(end - first + stride - 1) / stride, [=](uint64_t i) -> std::optional<float> {
            uint64_t k = first + i * stride;
            if (k > 0 && cents(k) == cents(k - 1)) return std::nullopt;
            return cents(k);
          }};
}

// Exact halves at 0, 1, 2 and 3 places: j/2, j/4, j/8 and j/16 for every odd
// j below `end`.
ValueSet halvesBelow(uint64_t end) {
  return {4 * (end / 2), [=](uint64_t i) -> std::optional<float> {
            uint64_t j = 2 * (i / 4) + 1;
            return std::ldexp(static_cast<float>(j), -static_cast<int>(i % 4) - 1);
          }};
}

ValueSet listed(std::vector<float> values) {
  auto shared = std::make_shared<std::vector<float>>(std::move(values));
  return {shared->size(), [shared](uint64_t i) -> std::optional<float> { return (*shared)[i]; }};
}

void withNeighbours(std::vector<float>& values, float value) {
  values.push_back(std::nextafter(value, 0.0f));
  values.push_back(value);
  values.push_back(std::nextafter(value, std::numeric_limits<float>::infinity()));
}

// Near each power of ten 10^j: the power itself, the carry into it at seven
// significant digits, and the carries at 0 to 3 places; each with the float
// below and above.
std::vector<float> nearPowersOfTen() {
  std::vector<float> values;
  for (int j = -45; j <= 38; ++j) {
    long double power = std::pow(10.0L, j);
    std::vector<long double> edges = {power, power * (1.0L - 5e-8L)};
    for (int places = 0; places <= 3; ++places) edges.push_back(power - 0.5L * std::pow(10.0L, -places));
    for (long double edge : edges) {
      if (edge > 0 && edge <= FLT_MAX) withNeighbours(values, static_cast<float>(edge));
    }
  }
  return values;
}

// Every power of two from the smallest subnormal up, with its neighbours; the
// largest and smallest floats, normal and subnormal; infinity and NaN.
std::vector<float> powersOfTwoAndEnds() {
  std::vector<float> values;
  for (int e = -149; e <= 127; ++e) withNeighbours(values, std::ldexp(1.0f, e));
  for (float v : {FLT_MAX, FLT_MIN, std::numeric_limits<float>::denorm_min(),
                  std::nextafter(FLT_MIN, 0.0f), 0.0f}) {
    withNeighbours(values, v);
  }
  values.push_back(std::numeric_limits<float>::infinity());
  values.push_back(std::numeric_limits<float>::quiet_NaN());
  return values;
}

// Bit patterns from a fixed seed: floats of every size, NaNs among them.
std::vector<float> randomFloats(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<float> values(count);
  for (float& v : values) v = std::bit_cast<float>(static_cast<uint32_t>(random()));
  return values;
}

// Cents up to 10^7 from a fixed seed, drawn evenly on a log scale.
std::vector<float> randomCents(size_t count, uint32_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> digits(0.0, 9.0);
  std::vector<float> values(count);
  for (float& v : values) v = cents(static_cast<uint64_t>(std::pow(10.0, digits(random))));
  return values;
}

// Exact halves at 0 to 3 places with numerators of every size up to 2^24.
std::vector<float> randomHalves(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<float> values(count);
  for (float& v : values) {
    uint32_t j = (static_cast<uint32_t>(random()) >> (8 + random() % 20)) | 1;
    v = std::ldexp(static_cast<float>(j), -1 - static_cast<int>(random() % 4));
  }
  return values;
}

struct Mismatch {
  float value;
  std::string mask;  // empty for free format
  std::string expected;
  std::string actual;
};

// The sanitizer builds take every fourth value of the regular sets: their
// calls are many times slower, and the plain build takes them all.
#if defined(__SANITIZE_ADDRESS__)
constexpr uint64_t kRegularStep = 4;
#else
constexpr uint64_t kRegularStep = 1;
#endif

// Compares each value and its negative, through every mask and free format,
// on all the machine's threads; of each set, every `step`-th value.
class Comparison {
 public:
  explicit Comparison(uint64_t step = kRegularStep) : step_(step) {}

  void run(const ValueSet& set) {
    unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::atomic<uint64_t> next{0};
    constexpr uint64_t kChunk = 256;
    std::vector<std::thread> workers;
    for (unsigned t = 0; t < threads; ++t) {
      workers.emplace_back([&] {
        uint64_t values = 0;
        uint64_t comparisons = 0;
        for (uint64_t begin; (begin = next.fetch_add(kChunk)) < set.count;) {
          for (uint64_t i = begin; i < std::min(begin + kChunk, set.count); ++i) {
            if (i % step_ != 0) continue;
            std::optional<float> value = set.at(i);
            if (!value) continue;
            values += 2;
            comparisons += check(*value);
          }
        }
        values_ += values;
        comparisons_ += comparisons;
      });
    }
    for (std::thread& worker : workers) worker.join();
  }

  uint64_t values() const { return values_; }
  uint64_t comparisons() const { return comparisons_; }

  void expectNoMismatch() const {
    EXPECT_EQ(mismatches_, 0u) << "differences in " << comparisons_ << " comparisons";
    for (const Mismatch& m : shown_) {
      ADD_FAILURE() << std::hexfloat << m.value << " (" << std::defaultfloat << std::setprecision(9) << m.value
                    << ") mask \"" << m.mask << "\"\n  reference \"" << m.expected << "\"\n  got       \""
                    << m.actual << "\"";
    }
  }

 private:
  // One masked call takes the value and its negative, as a schedule line
  // takes several values.
  uint64_t check(float value) {
    uint64_t comparisons = 0;
    for (float v : {value, -value}) {
      compare(value, {}, reference::freeFormat(v), freeFormat(v));
      ++comparisons;
    }
    for (const std::string& mask : kMasks) {
      compare(value, mask, reference::formatMasked(mask, {value, -value}), formatMasked(mask, {value, -value}));
      ++comparisons;
    }
    // The figures of the CSV and JSON exports: the same rounding, no field.
    for (int places : {0, 2}) {
      for (float v : {value, -value}) {
        std::string plain;
        appendPlainDecimal(plain, v, places);
        compare(value, places == 0 ? "plain, 0 places" : "plain, 2 places", reference::plainDecimal(v, places), plain);
        // The rows' own inline writers.
        char row[kPlainDecimalRoom];
        const char* end = places == 0 ? writeWholeFigure(row, v) : writeFigure(row, v);
        compare(value, places == 0 ? "row whole" : "row figure", reference::plainDecimal(v, places),
                std::string(row, static_cast<size_t>(end - row)));
        comparisons += 2;
      }
    }
    return comparisons;
  }

  void compare(float value, std::string_view mask, const std::string& expected, const std::string& actual) {
    if (expected == actual) return;
    std::lock_guard lock(mutex_);
    ++mismatches_;
    if (shown_.size() < 20) shown_.push_back({value, std::string(mask), expected, actual});
  }

  uint64_t step_;
  std::atomic<uint64_t> values_{0};
  std::atomic<uint64_t> comparisons_{0};
  std::mutex mutex_;
  uint64_t mismatches_ = 0;
  std::vector<Mismatch> shown_;
};

TEST(NumberTextAgainstReference, CentsEveryOneToTwoHundredThenSampled) {
  Comparison comparison;
  comparison.run(centsFrom(0, 20'000, 1));
  comparison.run(centsFrom(20'000, 1'000'000'001, 99'991));
  comparison.run(listed(randomCents(5'000, 1)));
  comparison.expectNoMismatch();
}

TEST(NumberTextAgainstReference, ExactHalvesAtZeroToThreePlaces) {
  Comparison comparison;
  comparison.run(halvesBelow(1 << 11));
  comparison.run(listed(randomHalves(4'000, 2)));
  comparison.expectNoMismatch();
}

TEST(NumberTextAgainstReference, PowersOfTenPowersOfTwoEndsAndRandomFloats) {
  Comparison comparison;
  comparison.run(listed(nearPowersOfTen()));
  comparison.run(listed(powersOfTwoAndEnds()));
  comparison.run(listed(randomFloats(5'000, 3)));
  comparison.expectNoMismatch();
}

// The whole sweep, on request.
TEST(NumberTextAgainstReference, EveryCentToTenMillionAndEveryHalf) {
  const char* wanted = std::getenv("QUORVALEX_EXHAUSTIVE");
  if (wanted == nullptr || std::string_view(wanted) != "1") GTEST_SKIP() << "set QUORVALEX_EXHAUSTIVE=1";
  auto start = std::chrono::steady_clock::now();
  Comparison comparison(1);
  comparison.run(centsFrom(0, 1'000'000'001, 1));
  comparison.run(halvesBelow(uint64_t{1} << 24));
  comparison.run(listed(nearPowersOfTen()));
  comparison.run(listed(powersOfTwoAndEnds()));
  comparison.run(listed(randomFloats(1'000'000, 4)));
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu floats, %llu comparisons in %.0f s\n", static_cast<unsigned long long>(comparison.values()),
              static_cast<unsigned long long>(comparison.comparisons()), seconds);
  comparison.expectNoMismatch();
}

}  // namespace
}  // namespace qx
