#include "web/routes.h"

#include <string_view>

#include "drawings/drawings.h"
#include "export/byte_output.h"
#include "export/computed_request.h"
#include "export/drawing_fonts.h"
#include "export/payment_answer.h"
#include "export/schedule_figures.h"
#include "export/schedule_formats.h"
#include "export/schedule_job.h"
#include "text/utf8.h"
#include "web/cost_routes.h"
#include "web/pages.h"
#include "web/request_fields.h"

namespace qx {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

// A request's copies are bounded, so a request cannot have the server make
// a printout of thousands of copies in memory.
constexpr int kMostCopies = 10;

// The fields read, the date left empty being the machine's today: a page
// served on 3 January is dated 3 January, whatever date the office's
// programs were last given.
Result<ScheduleRequest, Refusals> readRequestFields(const QueryFields& query) {
  Result<ScheduleRequest, Refusals> fields = scheduleRequestOf(query);
  if (fields && !fields->exports.date) fields->exports.date = todayOnThisMachine();
  return fields;
}

// The job the fields ask for, or every refusal: the command's words, and
// the bound on copies the command does not have.
Result<ScheduleJob, Refusals> readRequestJob(const ScheduleRequest& request) {
  Result<ScheduleJob, Refusals> job = readScheduleJob(request.loan, request.exports);
  if (job && job->writer.copies > kMostCopies) {
    return Refusals{{"copies", *request.exports.copies, "at most " + std::to_string(kMostCopies) + " from the web page"}};
  }
  return job;
}

Result<ScheduleJob, Refusals> readRequestJob(const QueryFields& query) {
  Result<ScheduleRequest, Refusals> fields = readRequestFields(query);
  if (!fields) return std::move(fields).error();
  return readRequestJob(*fields);
}

HttpReply textReply(int status, const std::string& line) { return {status, kText, line + "\n", {}}; }

// A download's refusals, one line each.
HttpReply refusedDownload(const Refusals& refusals) {
  std::string lines;
  for (const Refusal& refusal : refusals) lines += refusal.text("") + "\n";
  return {400, kText, lines, {}};
}

HttpReply htmlReply(int status, std::string page) { return {status, kHtml, std::move(page), {}}; }

// What the borrower's name makes of a file name: letters without their
// marks and digits, in lower case, every other run of characters one "-"
// ("José García" as "jose-garcia"); "mortgage" for a name of none.
std::string fileStemOf(const std::string& name) {
  constexpr size_t kLongest = 40;
  std::string stem;
  for (char c : withoutMarks(name)) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    const bool upper = c >= 'A' && c <= 'Z';
    if (letter || upper) {
      if (stem.size() >= kLongest) break;
      stem += upper ? static_cast<char>(c - 'A' + 'a') : c;
    } else if (!stem.empty() && stem.back() != '-') {
      stem += '-';
    }
  }
  while (!stem.empty() && stem.back() == '-') stem.pop_back();
  return stem.empty() ? "mortgage" : stem;
}

// What each download is called after the borrower: "maria-lopez-schedule.csv".
struct DownloadName {
  ScheduleFormat format;
  std::string_view what;
  std::string_view ending;
};
constexpr DownloadName kDownloadNames[] = {
    {.format = ScheduleFormat::text, .what = "printout", .ending = "txt"},
    {.format = ScheduleFormat::pdf, .what = "printout", .ending = "pdf"},
    {.format = ScheduleFormat::csv, .what = "schedule", .ending = "csv"},
    {.format = ScheduleFormat::json, .what = "schedule", .ending = "json"},
    {.format = ScheduleFormat::svg, .what = "chart", .ending = "svg"},
    {.format = ScheduleFormat::report, .what = "report", .ending = "pdf"},
};

std::string downloadFileName(const ScheduleJob& job) {
  for (const DownloadName& name : kDownloadNames) {
    if (name.format != job.writer.format) continue;
    const std::string_view shape = job.writer.byYear ? "years" : job.writer.byLoan ? "loan" : name.what;
    return fileStemOf(job.loan.address.scheduleName) + "-" + std::string(shape) + "." + std::string(name.ending);
  }
  return "schedule";
}

std::pair<std::string, std::string> attachment(const std::string& fileName) {
  return {"Content-Disposition", "attachment; filename=\"" + fileName + "\""};
}

HttpReply schedulePage(const HttpRequest& request) {
  const Result<ScheduleJob, Refusals> job = readRequestJob(request.query);
  if (!job) return htmlReply(400, formPage({request.query, job.error()}, {}));
  return htmlReply(200, schedulePage(*job, computeRequest(job->loan), request.query));
}

HttpReply download(const HttpRequest& request, const ScheduleFormatRow& kind) {
  Result<ScheduleRequest, Refusals> fields = readRequestFields(request.query);
  if (!fields) return refusedDownload(fields.error());
  fields->exports.format = std::string(kind.name);
  const Result<ScheduleJob, Refusals> job = readRequestJob(*fields);
  if (!job) return refusedDownload(job.error());
  if (const Status fonts = fontsUsableFor(kind.format); !fonts.isOk()) return textReply(500, fonts.reason());
  StringOutput output;
  const Status written = writeScheduleJob(*job, computeRequest(job->loan), output);
  if (!written.isOk()) return textReply(500, written.reason());
  return {200, std::string(kind.contentType), std::move(output.bytes()), {attachment(downloadFileName(*job))}};
}

// The chart laid out for a phone's width: the page's alone, not a format of the command.
HttpReply narrowChart(const HttpRequest& request) {
  const Result<ScheduleJob, Refusals> job = readRequestJob(request.query);
  if (!job) return refusedDownload(job.error());
  if (const Status fonts = fontsUsableFor(ScheduleFormat::svg); !fonts.isOk()) return textReply(500, fonts.reason());
  const Result<std::string> svg = drawnChartSvg(scheduleFiguresOf(computeRequest(job->loan)).chart, kNarrowChart);
  if (!svg) return textReply(500, svg.error().reason());
  return {200, "image/svg+xml", *svg, {}};
}

HttpReply paymentPage(const HttpRequest& request) {
  const Result<PaymentOptions, Refusals> fields = paymentRequestOf(request.query);
  if (!fields) return htmlReply(400, formPage({}, {request.query, fields.error()}));
  const Result<PaymentAnswer, Refusals> answer = answerPayment(*fields);
  if (!answer) return htmlReply(400, formPage({}, {request.query, answer.error()}));
  return htmlReply(200, qx::paymentPage(answer->payment, request.query));
}

HttpReply paymentJson(const HttpRequest& request) {
  Result<PaymentOptions, Refusals> fields = paymentRequestOf(request.query);
  if (!fields) return refusedDownload(fields.error());
  fields->format = "json";
  const Result<PaymentAnswer, Refusals> answer = answerPayment(*fields);
  if (!answer) return refusedDownload(answer.error());
  if (!answer->payment) return textReply(422, std::string(kNotComputable));
  return {200, "application/json", answer->output, {attachment("monthly-payment.json")}};
}

}  // namespace

HttpReply answerRequest(const HttpRequest& request) {
  // HEAD is answered as GET; the server sends the head alone.
  if (request.method != "GET" && request.method != "HEAD") {
    HttpReply refused = textReply(405, request.method + ": only GET and HEAD are answered");
    refused.headers.emplace_back("Allow", "GET, HEAD");
    return refused;
  }
  const std::string& path = request.path;
  if (path == "/") return htmlReply(200, formPage({request.query, {}}, {}));
  if (path == "/style.css") return {200, "text/css; charset=utf-8", std::string(kStyleSheet), {}};
  if (path == "/schedule") return schedulePage(request);
  if (path == "/chart-narrow.svg") return narrowChart(request);
  if (path == "/payment") return paymentPage(request);
  if (path == "/payment.json") return paymentJson(request);
  if (std::optional<HttpReply> reply = answerCostRequest(request)) return *std::move(reply);
  for (const ScheduleFormatRow& kind : kScheduleFormats) {
    if (path == kind.webPath) return download(request, kind);
  }
  return textReply(404, "no such page");
}

}  // namespace qx
