/*
 * Turns the advances and payments given as option values and CSV rows into one transaction, and
 * converts between periods and their names. Option values are split at their marks and rows by
 * their header into the same texts, which one function checks and converts, so both forms share
 * their limits and wording. The readers append to a shared state: a stream and its source go in
 * together, so the two lists match index for index, and the first failure kept there ends the
 * reading. Options are read before the file, and advances before payments.
 */
#include "cli/apr_input.h"

#include <string.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "cli/csv_records.h"
#include "cli/input_file.h"
#include "date/calendar_date.h"
#include "exact/cents.h"
#include "exact/decimal.h"
#include "text/utf8.h"

namespace qx {
namespace {

using Kind = CashStream::Kind;

// The table is searched both ways, by name in periodNamed and by period in periodName, so one
// period may have several rows.
struct NamedPeriod {
  std::string_view name;
  Period period;
};

// The first name of a period is the one it is shown by.
constexpr std::array<NamedPeriod, 11> kNamedPeriods = {{
    {"daily", {Period::Unit::day, 1}},
    {"weekly", {Period::Unit::week, 1}},
    {"biweekly", {Period::Unit::week, 2}},
    {"semimonthly", {Period::Unit::semimonth, 1}},
    {"semi-monthly", {Period::Unit::semimonth, 1}},
    {"monthly", {Period::Unit::month, 1}},
    {"quarterly", {Period::Unit::month, 3}},
    {"semiannual", {Period::Unit::month, 6}},
    {"semi-annual", {Period::Unit::month, 6}},
    {"annual", {Period::Unit::month, 12}},
    {"yearly", {Period::Unit::month, 12}},
}};

// Written out by hand, so a row added to kNamedPeriods does not show up here. The other accepted
// spellings, such as semi-monthly and yearly, are left out.
constexpr std::string_view kPeriodNames =
    "daily, weekly, biweekly, semimonthly, monthly, quarterly, semiannual, annual, N-weeks or N-months";
// Told only when a value cannot be split. Once it is split, streamOf names the part that is wrong.
constexpr std::string_view kStreamForm = "must be AMOUNT@MM-DD-YYYY or AMOUNT@MM-DD-YYYY*COUNT/PERIOD";

// A whole number of digits alone, or nothing.
std::optional<int> wholeNumber(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so "24x" is caught by the end check,
  // and a number too large for int by the error. It does accept a minus sign, so "-0" would pass
  // as 0 without the last test. The empty test comes first because front() needs a character.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || text.front() == '-') {
    return std::nullopt;
  }
  return value;
}

// The texts a stream is given by, as an option splits them or a row's cells hold them.
struct StreamTexts {
  std::string_view amount = {};
  std::string_view date = {};
  std::string_view count = {};
  std::string_view period = {};
};

// "PART TEXT: WHY", the part of the stream that is refused.
std::string partRefused(std::string_view part, std::string_view text, std::string_view why) {
  std::string line(part);
  // With text this gives "count 0: must be ..."; without it, "period: required ...".
  if (!text.empty()) line += " " + shownInMessage(text);
  return line + ": " + std::string(why);
}

std::optional<Cents> amountOf(std::string_view text) {
  const std::optional<Decimal> value = parseDecimal(text);
  // Refusing more than two places here means toCents never has to drop a fraction of a cent.
  if (!value || normalized(*value).scale > 2) return std::nullopt;
  const Cents cents = toCents(*value);
  if (cents.value <= 0 || cents.value >= kMostCents) return std::nullopt;
  return cents;
}

// The stream of `texts`, or why not.
Result<CashStream, std::string> streamOf(Kind kind, const StreamTexts& texts) {
  CashStream stream{.kind = kind};
  const std::optional<Cents> amount = amountOf(texts.amount);
  if (!amount) return partRefused("amount", texts.amount, "must be dollars and cents, above 0 and under 10,000,000,000");
  stream.amount = *amount;
  const Result<CalendarDate, DateFault> date = readDateText(texts.date);
  if (!date) {
    return partRefused("date", texts.date, date.error() == DateFault::noSuchDay ? "no such day" : "must be MM-DD-YYYY");
  }
  stream.first = *date;
  // An empty count keeps the stream's default. The count must be settled before the period is
  // looked at, since the period is required only for a count above 1.
  if (!texts.count.empty()) {
    const std::optional<int> count = wholeNumber(texts.count);
    if (!count || *count < 1 || *count > kMostInStream) {
      return partRefused("count", texts.count, "must be a whole number from 1 to " + std::to_string(kMostInStream));
    }
    stream.count = *count;
  }
  if (!texts.period.empty()) {
    const std::optional<Period> period = periodNamed(texts.period);
    if (!period) return partRefused("period", texts.period, "must be " + std::string(kPeriodNames));
    stream.period = *period;
  } else if (stream.count > 1) {
    return partRefused("period", "", "required for a count above 1");
  }
  return stream;
}

// What is read so far, or the first failure: the readers below add to it.
struct InputBeingRead {
  AprInput input;
  std::optional<AprCommandFailure> failure;

  // A later call would replace an earlier failure, so the readers return as soon as they have
  // refused something.
  void refuse(std::string line) { failure = AprCommandFailure{AprCommandFailure::Kind::refused, std::move(line)}; }
  void unreadable(std::string line) { failure = AprCommandFailure{AprCommandFailure::Kind::unreadable, std::move(line)}; }
};

// AMOUNT@DATE, or AMOUNT@DATE*COUNT/PERIOD.
std::optional<StreamTexts> splitStreamText(std::string_view text) {
  const size_t at = text.find('@');
  // A second @ anywhere is refused, so neither the date nor the period can hold one.
  if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return std::nullopt;
  StreamTexts texts{.amount = text.substr(0, at), .date = text.substr(at + 1)};
  const size_t star = texts.date.find('*');
  if (star == std::string_view::npos) return texts;
  // Taken before the date is cut short, since both come from the same text.
  // "230@02-10-1978*24/monthly" first gives the date "02-10-1978*24/monthly", then "24/monthly" is
  // set aside and the date becomes "02-10-1978".
  const std::string_view counted = texts.date.substr(star + 1);
  texts.date = texts.date.substr(0, star);
  const size_t slash = counted.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  texts.count = counted.substr(0, slash);
  texts.period = counted.substr(slash + 1);
  if (texts.count.empty() || texts.period.empty()) return std::nullopt;
  return texts;
}

// An empty string means no fault, the same convention the refusal strings below follow.
std::string faultOf(std::string_view text) {
  if (std::optional<TextFault> fault = firstFault(text)) return "must not hold " + faultInWords(*fault);
  return "";
}

// Reads the values of one option into the input; false at the first one refused.
bool readOptionStreams(std::string_view option, Kind kind, const std::vector<std::string>& values,
                       InputBeingRead& reading) {
  for (const std::string& value : values) {
    const std::string source = "--" + std::string(option) + " " + shownInMessage(value);
    // Each step runs only while the refusal is empty, so the text is checked before it is split
    // and the first fault found is the one told.
    std::string refusal = faultOf(value);
    std::optional<StreamTexts> texts;
    if (refusal.empty()) texts = splitStreamText(value);
    if (refusal.empty() && !texts) refusal = std::string(kStreamForm);
    if (refusal.empty()) {
      Result<CashStream, std::string> stream = streamOf(kind, *texts);
      if (stream) {
        reading.input.transaction.streams.push_back(*stream);
        reading.input.sources.push_back(source);
        continue;
      }
      refusal = std::move(stream).error();
    }
    reading.refuse(source + ": " + refusal);
    return false;
  }
  return true;
}

// The enumerators index kColumnNames, kColumnRequired and at_, so all of them must keep this
// order.
enum class Column { kind, amount, date, count, period };
constexpr std::array<std::string_view, 5> kColumnNames = {"kind", "amount", "date", "count", "period"};
constexpr std::array<bool, 5> kColumnRequired = {true, true, true, false, false};

// The rows of a CSV file of streams: a header, then one stream a row.
class StreamRows {
 public:
  StreamRows(std::string source, InputBeingRead& reading) : source_(std::move(source)), reading_(reading) {}

  bool onRecord(CsvRecord& record) {
    if (!headerRead_) return readHeader(record);
    // The header is not counted, so the first stream is row 1. A CSV fault also names the record's
    // own line, which can differ from the row.
    ++row_;
    const std::string source = source_ + ": row " + std::to_string(row_);
    std::string refusal = rowRefusal(record);
    std::optional<CashStream> stream;
    if (refusal.empty()) {
      Result<CashStream, std::string> read = streamOf(kindOf(record), textsOf(record));
      if (read) {
        stream = *read;
      } else {
        refusal = std::move(read).error();
      }
    }
    // The streams from the options count towards the limit too. It is tested after the row's own
    // faults, so a bad row past the limit is told its own fault.
    if (refusal.empty() && reading_.input.transaction.streams.size() >= static_cast<size_t>(kMostStreams)) {
      refusal = "more than " + std::to_string(kMostStreams) + " streams";
    }
    if (!refusal.empty()) {
      reading_.refuse(source + ": " + refusal);
      return false;
    }
    reading_.input.transaction.streams.push_back(*stream);
    reading_.input.sources.push_back(source);
    return true;
  }

 private:
  static std::string unreadable(const CsvRecord& record) {
    return "line " + std::to_string(record.line) + ": " + record.status.reason();
  }

  // Maps each known column to its place in the file: the header "date,kind,amount" gives kind 1,
  // amount 2 and date 0, and leaves count and period unset. An unknown or repeated name is
  // refused.
  bool readHeader(const CsvRecord& record) {
    headerRead_ = true;
    std::string refusal = record.status.isOk() ? "" : unreadable(record);
    for (size_t i = 0; refusal.empty() && i < record.fields.size(); ++i) {
      const std::string& name = record.fields[i];
      const auto* found = std::ranges::find(kColumnNames, name);
      if (found == kColumnNames.end()) {
        refusal = "unknown column \"" + shownInMessage(name) + "\"";
      } else if (at_[found - kColumnNames.begin()]) {
        refusal = "column \"" + name + "\" given twice";
      } else {
        at_[found - kColumnNames.begin()] = i;
      }
    }
    for (size_t column = 0; refusal.empty() && column < kColumnNames.size(); ++column) {
      if (kColumnRequired[column] && !at_[column]) refusal = "no column \"" + std::string(kColumnNames[column]) + "\"";
    }
    columns_ = record.fields.size();
    if (!refusal.empty()) reading_.refuse(source_ + ": " + refusal);
    return refusal.empty();
  }

  std::string rowRefusal(const CsvRecord& record) const {
    if (!record.status.isOk()) return unreadable(record);
    // Every place in at_ is below columns_, so equal cell counts keep the lookups below within the
    // record. This must stay ahead of them.
    if (record.fields.size() != columns_) {
      return std::to_string(record.fields.size()) + " cells where the header names " + std::to_string(columns_);
    }
    for (size_t column = 0; column < kColumnNames.size(); ++column) {
      if (!at_[column]) continue;
      const std::string fault = faultOf(record.fields[*at_[column]]);
      if (!fault.empty()) return std::string(kColumnNames[column]) + ": " + fault;
    }
    const std::string& kind = cell(record, Column::kind);
    if (kind != "advance" && kind != "payment") return partRefused("kind", kind, "must be advance or payment");
    return "";
  }

  // An absent column reads as an empty cell, which streamOf takes as not given. The empty string
  // is static because a reference to it is returned.
  const std::string& cell(const CsvRecord& record, Column column) const {
    static const std::string kEmpty;
    const std::optional<size_t>& at = at_[static_cast<size_t>(column)];
    return at ? record.fields[*at] : kEmpty;
  }

  // Relies on rowRefusal having let through only the two words, since anything but "advance"
  // becomes a payment here.
  Kind kindOf(const CsvRecord& record) const {
    return cell(record, Column::kind) == "advance" ? Kind::advance : Kind::payment;
  }

  // The views point into the record's cells, so they are good only while the record is unchanged;
  // onRecord uses them at once.
  StreamTexts textsOf(const CsvRecord& record) const {
    return {cell(record, Column::amount), cell(record, Column::date), cell(record, Column::count),
            cell(record, Column::period)};
  }

  std::string source_;
  InputBeingRead& reading_;
  bool headerRead_ = false;
  std::array<std::optional<size_t>, 5> at_;
  size_t columns_ = 0;
  long row_ = 0;
};

void readStreamsFile(const std::string& path, InputBeingRead& reading) {
  const std::string source = "--streams " + shownInMessage(path);
  InputFile input(path);
  if (input.stream == nullptr) {
    reading.unreadable(source + ": cannot be read: " + strerror(input.error));
    return;
  }
  StreamRows rows(source, reading);
  const Status read = readCsvRecords(input.stream, [&](CsvRecord& record) { return rows.onRecord(record); });
  // A failure already recorded by a row stands. Only without one is the failed read itself told,
  // as unreadable rather than refused.
  if (!read.isOk() && !reading.failure) reading.unreadable(source + ": " + read.reason());
}

}  // namespace

Result<AprInput, AprCommandFailure> readAprInput(const std::vector<std::string>& advances,
                                          const std::vector<std::string>& payments,
                                          const std::optional<std::string>& streamsFile) {
  InputBeingRead reading;
  // Counted before any value is parsed, so too many options are refused whatever they hold. Rows
  // of the file are counted one by one in onRecord.
  if (advances.size() + payments.size() > static_cast<size_t>(kMostStreams)) {
    reading.refuse("--advance and --payments: more than " + std::to_string(kMostStreams) + " streams");
  } else if (readOptionStreams("advance", Kind::advance, advances, reading) &&
             readOptionStreams("payments", Kind::payment, payments, reading) && streamsFile) {
    readStreamsFile(*streamsFile, reading);
  }
  if (reading.failure) return std::move(*reading.failure);
  return std::move(reading.input);
}

std::optional<Period> periodNamed(std::string_view name) {
  for (const NamedPeriod& named : kNamedPeriods) {
    if (named.name == name) return named.period;
  }
  // "4-weeks" leaves "4" before the suffix and gives 4 weeks, while "-weeks" leaves nothing and is
  // no period. The count must also pass isKnownPeriod.
  for (const auto& [suffix, unit] : {std::pair{std::string_view("-weeks"), Period::Unit::week},
                                     std::pair{std::string_view("-months"), Period::Unit::month}}) {
    if (!name.ends_with(suffix)) continue;
    const std::optional<int> count = wholeNumber(name.substr(0, name.size() - suffix.size()));
    const Period period{unit, count.value_or(0)};
    if (count && isKnownPeriod(period)) return period;
  }
  return std::nullopt;
}

std::string periodName(Period period) {
  // The first match wins, so a period read as "yearly" is shown as "annual", and one read as
  // "3-months" as "quarterly".
  for (const NamedPeriod& named : kNamedPeriods) {
    if (named.period == period) return std::string(named.name);
  }
  // A name ending in "-days" is for showing only: periodNamed reads no such suffix.
  const char* unit = period.unit == Period::Unit::week    ? "-weeks"
                     : period.unit == Period::Unit::month ? "-months"
                                                          : "-days";
  return std::to_string(period.count) + unit;
}

std::string unitName(Period period) {
  // Tested first, because the general path below would put a count before the noun, as in "3
  // months".
  if (period == kYearly) return "year";
  std::string_view noun;
  switch (period.unit) {
    case Period::Unit::day:
      noun = "day";
      break;
    case Period::Unit::week:
      noun = "week";
      break;
    case Period::Unit::semimonth:
      noun = "semimonth";
      break;
    case Period::Unit::month:
      noun = "month";
      break;
  }
  if (period.count == 1) return std::string(noun);
  return std::to_string(period.count) + " " + std::string(noun) + "s";
}

}  // namespace qx
