/*
 * Answers the compare page and its downloads. Both go through compared(), which reads the fields,
 * checks the date and the offers, and compares only if nothing was refused. The page shows
 * refusals in its form, a download as plain lines, both with status 400. Each request is worked
 * out from its own query.
 */
#include "web/cost_routes.h"

#include <algorithm>
#include <string_view>

#include "date/stored_date.h"
#include "web/request_fields.h"
#include "export/byte_output.h"
#include "export/comparison_writers.h"
#include "web/compare_page.h"
#include "web/pages.h"

namespace qx {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

HttpReply textReply(int status, const std::string& line) { return {status, kText, line + "\n", {}}; }

// The offers the fields ask for, compared; or every refusal to show, each
// at its field.
struct Compared {
  std::optional<OfferComparison> comparison;
  Refusals refusals;
  CalendarDate date;
};

// `comparison` is set only when `refusals` is empty, so callers must look at the refusals before
// dereferencing it. Unknown or repeated fields end the work at once, since there is then no
// request to read; a bad date does not, so it is reported together with the offers' refusals.
Compared compared(const HttpRequest& request) {
  Compared result{.comparison = std::nullopt, .refusals = {}, .date = machineToday()};
  const Result<CompareRequest, Refusals> fields = compareRequestOf(request.query);
  if (!fields) {
    result.refusals = fields.error();
    return result;
  }
  if (fields->date) {
    const std::optional<CalendarDate> date = parseDateText(*fields->date);
    if (date) {
      result.date = *date;
    } else {
      result.refusals.push_back(Refusal{"date", *fields->date, "must be a date as MM-DD-YYYY"});
    }
  }
  const Result<std::vector<ComparedOffer>, OfferRefusals> offers = readOffers(fields->common, fields->offers);
  if (!offers) {
    for (const OfferRefusal& refusal : offers.error()) result.refusals.push_back(pageRefusalOf(refusal, *fields));
  }
  if (result.refusals.empty()) result.comparison = compareOffers(*offers);
  return result;
}

HttpReply comparePageReply(const HttpRequest& request) {
  // The form alone, until an offer is given.
  const bool anyOffer = std::ranges::any_of(request.query, [](const auto& field) {
    return field.first.rfind("offer", 0) == 0 && !field.second.empty();
  });
  // Shared fields alone are not checked yet: without a filled offer field the reply is 200,
  // whatever they hold.
  if (!anyOffer) return {200, kHtml, comparePage(request.query, {}, nullptr), {}};
  const Compared result = compared(request);
  if (!result.refusals.empty()) return {400, kHtml, comparePage(request.query, result.refusals, nullptr), {}};
  return {200, kHtml, comparePage(request.query, {}, &*result.comparison), {}};
}

HttpReply compareDownload(const HttpRequest& request, const ComparisonFormatRow& format) {
  const Compared result = compared(request);
  if (!result.refusals.empty()) {
    std::string lines;
    for (const Refusal& refusal : result.refusals) lines += refusalWords(refusal) + "\n";
    return {400, kText, lines, {}};
  }
  // The file is written to memory in full first, so a failed write can still be answered with a
  // 500.
  StringOutput output;
  const Status written = writeComparison(*result.comparison, format.format, result.date, output);
  if (!written.isOk()) return textReply(500, written.reason());
  // Takes the ending from the path, "/compare.pdf" giving "offers.pdf". Each webPath needs a dot,
  // or substr() throws.
  const std::string name = "offers" + std::string(format.webPath.substr(format.webPath.find('.')));
  return {200, std::string(format.contentType), std::move(output.bytes()),
          {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}};
}

}  // namespace

std::optional<HttpReply> answerCostRequest(const HttpRequest& request) {
  if (request.path == "/compare") return comparePageReply(request);
  // Paths must match exactly; the table of formats decides which downloads exist.
  for (const ComparisonFormatRow& format : kComparisonFormats) {
    if (request.path == format.webPath) return compareDownload(request, format);
  }
  return std::nullopt;
}

}  // namespace qx
