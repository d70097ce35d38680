/*
 * Runs the side-by-side comparison of loan offers, from typed options to written output. The
 * format, the date and the text of the offers are checked first, and their refusals are told
 * together before the run ends. Only then are the offers read over the shared answers, compared
 * and handed to the writer. Opening the output comes last, so refused input never touches the file
 * of -o.
 */
#include "cli/compare_command.h"

#include <signal.h>
#include <string.h>

#include <cctype>

#include "cli/command_output.h"
#include "cli/output_file.h"
#include "cli/schedule_command.h"
#include "date/stored_date.h"
#include "export/comparison_writers.h"
#include "export/drawing_fonts.h"
#include "printer/stop_signals.h"
#include "text/utf8.h"

namespace qx {
namespace {

// Whether `text` at `at` starts "NAME=" for a field an offer may name.
bool startsNamedPair(std::string_view text) {
  const size_t equals = text.find('=');
  if (equals == std::string_view::npos) return false;
  // The name runs to the first equals sign, so "500,points=1" has the name "500,points", which is
  // no field.
  const std::string_view name = text.substr(0, equals);
  return name == "label" || loanFieldNamed(name).has_value();
}

constexpr std::string_view kOfferForm = "must be NAME=VALUE pairs with commas between, as rate=6.5%,points=1";

// The format the options ask for: --format, else the -o name's ending, else text.
Result<ComparisonFormatRow, Refusal> formatOf(const CompareOptions& options) {
  if (options.format) {
    if (std::optional<ComparisonFormatRow> row = comparisonFormatNamed(*options.format)) return *row;
    return Refusal{"format", *options.format, "must be text, csv, json, pdf or svg"};
  }
  if (options.outputPath) {
    const std::string& path = *options.outputPath;
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos) {
      std::string ending = path.substr(dot + 1);
      // The cast keeps a byte above 127 from reaching tolower as a negative number, which is
      // undefined.
      for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      for (const ComparisonFormatRow& row : kComparisonFormats) {
        if (row.fileEnding == ending) return row;
      }
    }
  }
  // An ending that matches no row is not refused, unlike an unknown --format.
  return kComparisonFormats.front();
}

Result<CalendarDate, Refusal> dateOf(const CompareOptions& options) {
  if (!options.date) return StoredDate(stateFolder()).today();
  const std::optional<CalendarDate> date = parseDateText(*options.date);
  if (!date) return Refusal{"date", *options.date, "must be a date as MM-DD-YYYY"};
  return *date;
}

// Goes on after an offer that cannot be read, so one run tells of them all. `refused` is only ever
// set, which keeps a refusal the caller already noted. After a refusal the list has gaps and its
// positions no longer match the --offer numbers, so the caller must not use it.
std::vector<OfferAnswers> offersOf(const CompareOptions& options, std::FILE* errors, bool& refused) {
  std::vector<OfferAnswers> offers;
  for (size_t i = 0; i < options.offers.size(); ++i) {
    Result<OfferAnswers, std::string> offer = readOfferText(options.offers[i]);
    if (!offer) {
      tell(errors, "--offer " + std::to_string(i + 1) + " " + shownInMessage(options.offers[i]) + ": " +
                       offer.error());
      refused = true;
      continue;
    }
    offers.push_back(std::move(offer).value());
  }
  return offers;
}

int writeOut(const CompareOptions& options, const ComparisonFormatRow& format, const OfferComparison& comparison,
             const CalendarDate& date, std::FILE* errors) {
  // The one page of offers is set as the client report is.
  Result<OutputFile, Exit> output = openCommandOutput(
      options.outputPath, options.force,
      {.formatName = format.name,
       .binary = format.binary,
       .drawable = [&format] { return format.format == ComparisonFormat::pdf ? fontsUsableFor(ScheduleFormat::report) : Status::ok(); }},
      errors);
  // The reason has already been told on `errors`; only the status is left to pass on.
  if (!output) return output.error().status;
  // A page's figures are written at once: a signal to stop waits for them,
  // so a file of -o is whole or as it was, never a part, and is then told.
  DeferredStopSignals stopSignals;
  const Status written = writeComparison(comparison, format.format, date, *output);
  // Asked before the write's own status, so a stopped run ends with 128 + the signal (130 for
  // SIGINT, which is 2) even if the write failed too.
  if (const int signal = DeferredStopSignals::take()) {
    // The abbreviation comes without its "SIG", and is null for a number the C library does not
    // know.
    const char* abbreviation = sigabbrev_np(signal);
    tell(errors, std::string("interrupted by SIG") + (abbreviation != nullptr ? abbreviation : "?"));
    return 128 + signal;
  }
  if (!written.isOk()) {
    tell(errors, written.reason());
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace

Result<OfferAnswers, std::string> readOfferText(std::string_view text) {
  OfferAnswers offer;
  std::vector<std::string> pairs;
  size_t start = 0;
  for (size_t at = 0; at <= text.size(); ++at) {
    // The step past the last byte closes the last pair. In "fees=1,500,points=1" the comma at 6 is
    // kept, as "500,points" names no field, and the one at 10 cuts, giving "fees=1,500" and
    // "points=1".
    if (at < text.size() && !(text[at] == ',' && startsNamedPair(text.substr(at + 1)))) continue;
    pairs.emplace_back(text.substr(start, at - start));
    start = at + 1;
  }
  for (const std::string& pair : pairs) {
    const size_t equals = pair.find('=');
    // The split never checks how the first pair begins, so it is checked here; this also makes
    // sure that the field looked up below exists.
    if (equals == std::string::npos || !startsNamedPair(pair)) return std::string(kOfferForm);
    const std::string name = pair.substr(0, equals);
    const std::string value = pair.substr(equals + 1);
    if (name == "label") {
      offer.label = value;
      continue;
    }
    const LoanField field = *loanFieldNamed(name);
    if (offer.answers.given(field)) return name + " given twice";
    offer.answers[field] = value;
  }
  return offer;
}

std::string offerRefusalLine(const OfferRefusal& refusal) {
  // A shared answer was typed as an option and is shown with its dashes; an offer's own was a NAME
  // within --offer and has none.
  if (!refusal.ownAnswer) return refusal.refusal.text("--");
  return "--offer " + std::to_string(refusal.offer) + ": " + refusal.refusal.text("");
}

int runCompareCommand(const CompareOptions& options, std::FILE* errors) {
  bool refused = false;
  const Result<ComparisonFormatRow, Refusal> format = formatOf(options);
  const Result<CalendarDate, Refusal> date = dateOf(options);
  // Both results are in hand before either is told, so a bad format does not hide a bad date.
  for (const Refusal* refusal : {format ? nullptr : &format.error(), date ? nullptr : &date.error()}) {
    if (refusal != nullptr) {
      tell(errors, refusal->text("--"));
      refused = true;
    }
  }
  const std::vector<OfferAnswers> offers = offersOf(options, errors, refused);
  // Past this point the format and the date hold values, and the offers stand in the order they
  // were typed.
  if (refused) return kExitRefused;
  const Result<std::vector<ComparedOffer>, OfferRefusals> read = readOffers(options.common, offers);
  if (!read) {
    for (const OfferRefusal& refusal : read.error()) tell(errors, offerRefusalLine(refusal));
    return kExitRefused;
  }
  // With the signal ignored, a write beyond the file size limit fails with an error that writeOut
  // can report, instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  return writeOut(options, *format, compareOffers(*read), *date, errors);
}

}  // namespace qx
