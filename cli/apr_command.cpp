/*
 * Answers one request for an annual percentage rate: checks the options, reads the streams of
 * advances and payments, solves for the rate and words the result as text or JSON. answerApr
 * prints nothing and returns either the whole answer or a failure with its one line and its kind;
 * runAprCommand writes out whichever it gets and turns it into an exit status. Both formats are
 * built from one AprReport. A disclosed APR is optional, and is compared only once the rate and
 * the transaction's shape are known, since the shape sets its tolerance.
 */
#include "cli/apr_command.h"

#include <string_view>

#include "apr/apr.h"
#include "apr/tolerance.h"
#include "cli/apr_input.h"
#include "cli/schedule_command.h"
#include "cli/standard_output.h"
#include "date/calendar_date.h"
#include "export/figure_text.h"
#include "loan/refusal.h"
#include "exact/decimal.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace qx {
namespace {

using Kind = CashStream::Kind;

// Places of the figures the command writes: the APR as the regulation's
// examples print it, and to six, well past its tolerance and the solver's
// agreement with itself.
constexpr int kAprPlaces = 6;
constexpr int kRoundedPlaces = 2;
constexpr int kUnitRatePlaces = 8;

// A disclosed APR beyond this many percent is no rate.
constexpr int64_t kMostDisclosedPercent = 1000000;

// Rounds from the full figure each time, so the two-place APR is never rounded from the six-place
// one: 11.816508290826 gives 11.82 at 2 places and 11.816508 at 6.
std::string percentText(Quad percent, int places) {
  std::string text;
  appendPlainDecimal(text, roundedPercent(percent, places), places);
  return text;
}

// "12", "365/255": a whole number when the ratio is one.
std::string ratioText(Ratio ratio) {
  if (ratio.numerator % ratio.denominator == 0) return std::to_string(ratio.numerator / ratio.denominator);
  return std::to_string(ratio.numerator) + "/" + std::to_string(ratio.denominator);
}

// Leaves the fraction as it was counted, over the days of the unit period: 12 days of 28 stay
// 12/28, not 3/7, and none of 15 is 0/15.
std::string countedText(Ratio ratio) {
  return std::to_string(ratio.numerator) + "/" + std::to_string(ratio.denominator);
}

// "0", "1", "19/30", "1 + 19/30".
std::string timeText(const UnitTime& time) {
  if (time.fraction.numerator == 0) return std::to_string(time.whole);
  if (time.whole == 0) return countedText(time.fraction);
  return std::to_string(time.whole) + " + " + countedText(time.fraction);
}

// How each rule that chose the unit period is named in the text and in JSON.
struct BasisNames {
  std::string_view words;
  std::string_view key;
};
BasisNames namesOf(UnitPeriod::Basis basis) {
  switch (basis) {
    case UnitPeriod::Basis::mostCommon:
      return {"the most common period", "most_common"};
    case UnitPeriod::Basis::average:
      return {"the average period", "average"};
    case UnitPeriod::Basis::term:
      return {"the term", "term"};
  }
  // Reached only by a value outside the enumerators, and gives empty names.
  return {};
}

// The features that make a transaction irregular: the words of the text
// and the keys of JSON.
struct Feature {
  // Which flag of the shape tells that the feature is there. Both reports walk kFeatures through
  // it, so the table's order is the order of the features in text and JSON alike.
  bool TransactionShape::*present;
  std::string_view words;
  std::string_view key;
};
constexpr Feature kFeatures[] = {
    {&TransactionShape::multipleAdvances, "multiple advances", "multiple_advances"},
    {&TransactionShape::irregularPeriods, "irregular payment periods", "irregular_periods"},
    {&TransactionShape::irregularAmounts, "irregular payment amounts", "irregular_amounts"},
};

struct Disclosed {
  Decimal percent;
  ToleranceCheck check;
};

// Everything one answer shows.
struct AprReport {
  // The input and the figure are held by reference, so both must outlive the report; answerApr
  // keeps them in its own locals until the text is built.
  const AprInput& input;
  const AprFigure& figure;
  TransactionShape shape;
  std::optional<Disclosed> disclosed;
};

// "monthly", "every 4 weeks".
std::string periodWords(Period period) {
  // A name that begins with a digit counts its units and reads badly after an amount, so it is
  // worded from the unit instead; other names, such as monthly, stand as they are.
  const std::string name = periodName(period);
  return name.front() >= '0' && name.front() <= '9' ? "every " + unitName(period) : name;
}

// One line for one stream. A single flow has no period to tell, so it gives only its date; a
// repeated one gives count, period and the time of its first flow alone.
std::string streamLine(const CashStream& stream, const UnitTime& start) {
  const bool payment = stream.kind == Kind::payment;
  std::string line;
  if (stream.count == 1) {
    line = std::string(payment ? "payment" : "advance") + " of " + figureText(stream.amount) + " on " +
           dateText(stream.first) + ": at ";
  } else {
    line = std::to_string(stream.count) + (payment ? " payments" : " advances") + " of " + figureText(stream.amount) +
           " " + periodWords(stream.period) + " from " + dateText(stream.first) + ": the first at ";
  }
  // Only exactly one is singular: 0, 19/30 and 1 + 19/30 all take the plural.
  const std::string time = timeText(start);
  return line + time + (time == "1" ? " unit period\n" : " unit periods\n");
}

// Needs report.disclosed to be set, which textReport tests before calling. The difference is the
// disclosed APR less the solved one: 11.75 against 11.816508 is -0.066508, written without its
// sign as 0.066508 points below.
std::string disclosedLine(const AprReport& report) {
  const Disclosed& disclosed = *report.disclosed;
  const Quad difference = disclosed.check.difference;
  std::string line = "disclosed APR " + exactText(normalized(disclosed.percent)) + "%: ";
  line += disclosed.check.accurate ? "accurate, " : "not accurate, ";
  // A difference too small for six places would read as 0.000000 points above or below, so it is
  // called the same. The verdict before it comes from the check, not from this rounded figure.
  if (roundedPercent(difference, kAprPlaces).isZero()) {
    line += "the same";
  } else {
    line += percentText(difference < 0 ? -difference : difference, kAprPlaces) +
            (difference < 0 ? " points below" : " points above");
  }
  // The tolerance is worded from the same flag that answerApr passes to checkDisclosedApr, so the
  // words and the verdict must change together.
  line += report.shape.irregular() ? "; tolerance 1/4 point, irregular (" : "; tolerance 1/8 point, regular";
  if (report.shape.irregular()) {
    std::string features;
    for (const Feature& feature : kFeatures) {
      if (!(report.shape.*feature.present)) continue;
      if (!features.empty()) features += ", ";
      features += feature.words;
    }
    line += features + ")";
  }
  return line + "\n";
}

std::string textReport(const AprReport& report) {
  const AprFigure& figure = report.figure;
  std::string text = "APR " + percentText(figure.percent, kRoundedPlaces) + "%\n";
  text += percentText(figure.percent, kAprPlaces) + "% to six places, solved in " + std::to_string(figure.iterations) +
          (figure.iterations == 1 ? " iteration\n" : " iterations\n");
  text += "unit period: " + unitName(figure.unitPeriod.period) + " (" +
          std::string(namesOf(figure.unitPeriod.basis).words) + "), " + ratioText(figure.unitPeriodsPerYear) +
          " a year; " + percentText(figure.ratePerUnitPeriod * 100, kUnitRatePlaces) + "% a unit period\n";
  const std::vector<CashStream>& streams = report.input.transaction.streams;
  // streamStarts runs parallel to the streams: the time at an index belongs to the stream at that
  // index.
  for (size_t i = 0; i < streams.size(); ++i) text += streamLine(streams[i], figure.streamStarts[i]);
  if (report.disclosed) text += disclosedLine(report);
  return text;
}

// Unlike the text, first_at keeps its whole periods and its fraction apart and always gives both,
// so a start at zero is 0 and "0/15". The pieces are joined with no escaping, so whatever is added
// here must need none.
std::string jsonStream(const CashStream& stream, const UnitTime& start) {
  std::string json = "{\"kind\":\"";
  json += stream.kind == Kind::payment ? "payment" : "advance";
  json += "\",\"amount\":" + figureText(stream.amount) + ",\"first\":\"" + dateText(stream.first) +
          "\",\"count\":" + std::to_string(stream.count) + ",\"period\":";
  json += stream.count == 1 ? "null" : "\"" + periodName(stream.period) + "\"";
  json += ",\"first_at\":{\"unit_periods\":" + std::to_string(start.whole) + ",\"fraction\":\"" +
          countedText(start.fraction) + "\"}}";
  return json;
}

// The rates are JSON numbers in percent, the one for a unit period too, hence its factor of 100.
// The ratio of periods to a year is a string, as it may read 365/255. The disclosed object is left
// out when no APR was disclosed, and its difference keeps its sign: 10.1 against 10.404614 is
// -0.304614.
std::string jsonReport(const AprReport& report) {
  const AprFigure& figure = report.figure;
  std::string json = "{\"apr\":" + percentText(figure.percent, kAprPlaces) +
                     ",\"apr_rounded\":" + percentText(figure.percent, kRoundedPlaces) +
                     ",\"rate_per_unit_period\":" + percentText(figure.ratePerUnitPeriod * 100, kUnitRatePlaces) +
                     ",\"unit_period\":\"" + unitName(figure.unitPeriod.period) + "\",\"unit_period_basis\":\"" +
                     std::string(namesOf(figure.unitPeriod.basis).key) + "\",\"unit_periods_per_year\":\"" +
                     ratioText(figure.unitPeriodsPerYear) + "\",\"iterations\":" + std::to_string(figure.iterations) +
                     ",\"irregular\":" + (report.shape.irregular() ? "true" : "false") + ",\"irregular_features\":[";
  bool first = true;
  for (const Feature& feature : kFeatures) {
    if (!(report.shape.*feature.present)) continue;
    json += (first ? "\"" : ",\"") + std::string(feature.key) + "\"";
    first = false;
  }
  json += "],\"streams\":[";
  const std::vector<CashStream>& streams = report.input.transaction.streams;
  for (size_t i = 0; i < streams.size(); ++i)
    json += (i > 0 ? "," : "") + jsonStream(streams[i], figure.streamStarts[i]);
  json += "]";
  if (report.disclosed) {
    const ToleranceCheck& check = report.disclosed->check;
    json += ",\"disclosed\":{\"apr\":" + exactText(normalized(report.disclosed->percent)) +
            ",\"tolerance\":" + (report.shape.irregular() ? "0.25" : "0.125") +
            ",\"difference\":" + percentText(check.difference, kAprPlaces) +
            ",\"accurate\":" + (check.accurate ? "true" : "false") + "}";
  }
  return json + "}\n";
}

// The default kind ends in the exit status of a refusal; a caller with another sort of failure
// must name its kind.
AprCommandFailure refused(std::string message, AprCommandFailure::Kind kind = AprCommandFailure::Kind::refused) {
  return AprCommandFailure{kind, std::move(message)};
}

// Takes a decimal strictly between minus and plus the limit: 999999.99 passes, 1000000 does not,
// and a negative rate is allowed. Empty text is refused here, whatever parseDecimal makes of it.
std::optional<Decimal> disclosedPercent(const std::string& text) {
  const std::optional<Decimal> value = parseDecimal(text);
  if (!value || text.empty()) return std::nullopt;
  const Decimal most = Decimal::whole(kMostDisclosedPercent);
  if (!(*value < most) || !(Decimal::whole(-kMostDisclosedPercent) < *value)) return std::nullopt;
  return value;
}

// The one line of a failure of the engine.
AprCommandFailure failed(const AprFailure& failure, const AprInput& input) {
  const std::string reason(reasonOf(failure.kind));
  // A failure that belongs to no single stream has a negative index and gets no prefix. Otherwise
  // the source names the option or row as the user gave it, so the index must match between
  // sources and streams.
  const std::string source = failure.stream >= 0 ? input.sources[failure.stream] + ": " : "";
  switch (failure.kind) {
    case AprFailureKind::noAdvance:
      return refused("no advance: --advance, or a row of kind advance, is required");
    case AprFailureKind::noPayment:
      return refused("no payment: --payments, or a row of kind payment, is required");
    case AprFailureKind::paymentBeforeAdvance:
      return refused(source + "before the first advance, " + dateText(termStart(input.transaction)));
    case AprFailureKind::tooManyFlows:
      return refused("more than " + std::to_string(kMostFlows) + " advances and payments in all");
    // The transaction was well formed but has no one rate, so these three carry the kind noApr and
    // exit differently from a refusal.
    case AprFailureKind::noSolution:
    case AprFailureKind::severalSolutions:
    case AprFailureKind::noConvergence:
      return refused("no APR: " + reason, AprCommandFailure::Kind::noApr);
    default:
      return refused(source + reason);
  }
}

}  // namespace

// The format and the disclosed APR are checked before the streams are read, so a bad option is
// refused without opening a file or waiting on standard input.
Result<std::string, AprCommandFailure> answerApr(const AprOptions& options) {
  const std::string format = options.format.value_or("text");
  if (format != "text" && format != "json") {
    return refused(Refusal{"format", format, "must be text or json"}.text("--"));
  }
  std::optional<Decimal> disclosed;
  if (options.disclosedApr) {
    if (std::optional<TextFault> fault = firstFault(*options.disclosedApr)) {
      // The value is left blank in the message, so the faulty characters are not echoed to the
      // terminal; only the fault is named.
      return refused(Refusal{"disclosed-apr", "", "must not hold " + faultInWords(*fault)}.text("--"));
    }
    disclosed = disclosedPercent(*options.disclosedApr);
    if (!disclosed) {
      return refused(
          Refusal{"disclosed-apr", *options.disclosedApr, "must be a percentage, 9.75 for 9.75%"}.text("--"));
    }
  }
  Result<AprInput, AprCommandFailure> reading = readAprInput(options.advances, options.payments, options.streams);
  if (!reading) return std::move(reading).error();
  const AprInput& input = *reading;
  const AprResult<AprFigure> result = annualPercentageRate(input.transaction);
  if (!result.ok()) return failed(result.error(), input);
  // The shape is taken once, here, and serves the tolerance check as well as both reports.
  AprReport report{input, result.value(), shapeOf(input.transaction), std::nullopt};
  if (disclosed)
    report.disclosed =
        Disclosed{*disclosed, checkDisclosedApr(*disclosed, result.value().percent, report.shape.irregular())};
  return format == "json" ? jsonReport(report) : textReport(report);
}

int runAprCommand(const AprOptions& options, std::FILE* out, std::FILE* errors) {
  const Result<std::string, AprCommandFailure> answer = answerApr(options);
  if (answer) return writeAnswer(*answer, out, errors);
  tell(errors, answer.error().line);
  // Only a refusal gets the status for refused; every other kind of failure shares the one for
  // failed. A good answer can still end in failure, since writeAnswer returns its own status.
  return answer.error().kind == AprCommandFailure::Kind::refused ? kExitRefused : kExitFailed;
}

}  // namespace qx
