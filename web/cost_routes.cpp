#include "web/cost_routes.h"

#include <algorithm>
#include <string_view>

#include "date/stored_date.h"
#include "export/byte_output.h"
#include "export/comparison_writers.h"
#include "web/compare_page.h"
#include "web/pages.h"

namespace qx {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

HttpReply textReply(int status, const std::string& line) { return {status, kText, line + "\n", {}}; }

// The offers the fields ask for, compared; or the refusal to show, at its field.
struct Compared {
  std::optional<OfferComparison> comparison;
  std::optional<Refusal> refusal;
  CalendarDate date;
};

Compared compared(const HttpRequest& request) {
  const Result<CompareRequest, Refusal> fields = compareRequestOf(request.query);
  if (!fields) return {.comparison = std::nullopt, .refusal = fields.error(), .date = {}};
  Compared result{.comparison = std::nullopt, .refusal = std::nullopt, .date = {}};
  if (fields->date) {
    const std::optional<CalendarDate> date = parseDateText(*fields->date);
    if (!date) {
      result.refusal = Refusal{"date", *fields->date, "must be a date as MM-DD-YYYY"};
      return result;
    }
    result.date = *date;
  } else {
    result.date = StoredDate(stateFolder()).today();
  }
  const Result<std::vector<ComparedOffer>, OfferRefusals> offers = readOffers(fields->common, fields->offers);
  if (!offers) {
    result.refusal = pageRefusalOf(offers.error().front(), *fields);
    return result;
  }
  result.comparison = compareOffers(*offers);
  return result;
}

HttpReply comparePageReply(const HttpRequest& request) {
  // The form alone, until an offer is given.
  const bool anyOffer = std::ranges::any_of(request.query, [](const auto& field) {
    return field.first.rfind("offer", 0) == 0 && !field.second.empty();
  });
  if (!anyOffer) return {200, kHtml, comparePage(request.query, std::nullopt, nullptr), {}};
  const Compared result = compared(request);
  if (result.refusal) return {400, kHtml, comparePage(request.query, result.refusal, nullptr), {}};
  return {200, kHtml, comparePage(request.query, std::nullopt, &*result.comparison), {}};
}

HttpReply compareDownload(const HttpRequest& request, const ComparisonFormatRow& format) {
  const Compared result = compared(request);
  if (result.refusal) return textReply(400, refusalWords(*result.refusal));
  StringOutput output;
  const Status written = writeComparison(*result.comparison, format.format, result.date, output);
  if (!written.isOk()) return textReply(500, written.reason());
  return {200, std::string(format.contentType), std::move(output.bytes()), {}};
}

// Beside the page's own style sheet: tables of parts and offers whose
// labels wrap on a phone rather than scroll.
constexpr std::string_view kCostStyleSheet = R"css(#whole-payment th, #whole-payment td, #cost-of-credit th,
#cost-of-credit td, #offers th, #offers td { white-space: normal; }
#whole-payment td.num, #offers td.num { white-space: nowrap; }
#whole-payment table, #offers table { width: 100%; }
#whole-payment-bar { display: block; margin: .6rem 0; }
.swatch { white-space: nowrap; }
#offers th.part, #offers dt.part { font-weight: normal; padding-left: 1.2rem; }
#offers tbody th { font-weight: 500; }
.offer-cards { display: none; }
.offer-card dl { display: grid; grid-template-columns: 1fr max-content; gap: .15rem 1rem; margin: 0 0 1rem; }
.offer-card dd { margin: 0; text-align: right; font-variant-numeric: tabular-nums; }
.offer-card h3 { margin: .8rem 0 .3rem; }
@media (max-width: 40rem) {
  #whole-payment th, #whole-payment td, #offers th, #offers td { padding: .2rem .25rem; }
  .offers-table { display: none; }
  .offer-cards { display: block; }
}
#cost-of-credit dl { margin: 0; }
#cost-of-credit dt { font-weight: bold; margin-top: .5rem; }
#cost-of-credit dd { margin: 0; }
#cost-of-credit .figure { font-variant-numeric: tabular-nums; font-size: 1.1rem; font-weight: bold; }
#cost-of-credit .meaning { color: #444; font-size: .9rem; }
)css";

}  // namespace

std::optional<HttpReply> answerCostRequest(const HttpRequest& request) {
  if (request.path == "/costs.css") return HttpReply{200, "text/css; charset=utf-8", std::string(kCostStyleSheet), {}};
  if (request.path == "/compare") return comparePageReply(request);
  for (const ComparisonFormatRow& format : kComparisonFormats) {
    if (request.path == format.webPath) return compareDownload(request, format);
  }
  return std::nullopt;
}

}  // namespace qx
