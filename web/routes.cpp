#include "web/routes.h"

#include <string_view>

#include "export/byte_output.h"
#include "export/computed_request.h"
#include "export/payment_answer.h"
#include "export/schedule_formats.h"
#include "export/schedule_job.h"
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

// The job the fields ask for, or its refusals: the command's words, and
// the bound on copies the command does not have.
Result<ScheduleJob, Refusals> readRequestJob(const ScheduleRequest& request) {
  Result<ScheduleJob, Refusals> job = readScheduleJob(request.loan, request.exports);
  if (job && job->writer.copies > kMostCopies) {
    return Refusals{{"copies", *request.exports.copies, "at most " + std::to_string(kMostCopies) + " from the web page"}};
  }
  return job;
}

HttpReply textReply(int status, const std::string& line) { return {status, kText, line + "\n", {}}; }

HttpReply htmlReply(int status, std::string page) { return {status, kHtml, std::move(page), {}}; }

// The form again, with the schedule fields as given and the refusal.
HttpReply refusedScheduleForm(const HttpRequest& request, const Refusal& refusal) {
  return htmlReply(400, formPage({request.query, refusal}, {}));
}

HttpReply schedulePage(const HttpRequest& request) {
  const Result<ScheduleRequest, Refusal> fields = scheduleRequestOf(request.query);
  if (!fields) return refusedScheduleForm(request, fields.error());
  const Result<ScheduleJob, Refusals> job = readRequestJob(*fields);
  if (!job) return refusedScheduleForm(request, job.error().front());
  return htmlReply(200, schedulePage(*job, computeRequest(job->loan), request.query));
}

HttpReply download(const HttpRequest& request, const ScheduleFormatRow& kind) {
  Result<ScheduleRequest, Refusal> fields = scheduleRequestOf(request.query);
  if (!fields) return textReply(400, fields.error().text(""));
  fields->exports.format = std::string(kind.name);
  const Result<ScheduleJob, Refusals> job = readRequestJob(*fields);
  if (!job) return textReply(400, job.error().front().text(""));
  StringOutput output;
  const Status written = writeScheduleJob(*job, computeRequest(job->loan), output);
  if (!written.isOk()) return textReply(500, written.reason());
  return {200, std::string(kind.contentType), std::move(output.bytes()), {}};
}

HttpReply paymentPage(const HttpRequest& request) {
  const Result<PaymentOptions, Refusal> fields = paymentRequestOf(request.query);
  if (!fields) return htmlReply(400, formPage({}, {request.query, fields.error()}));
  const Result<PaymentAnswer, Refusals> answer = answerPayment(*fields);
  if (!answer) return htmlReply(400, formPage({}, {request.query, answer.error().front()}));
  const std::string shown = answer->payment.value_or(std::string(kNotComputable));
  return htmlReply(200, formPage({}, {request.query, std::nullopt}, shown));
}

HttpReply paymentJson(const HttpRequest& request) {
  Result<PaymentOptions, Refusal> fields = paymentRequestOf(request.query);
  if (!fields) return textReply(400, fields.error().text(""));
  fields->format = "json";
  const Result<PaymentAnswer, Refusals> answer = answerPayment(*fields);
  if (!answer) return textReply(400, answer.error().front().text(""));
  if (!answer->payment) return textReply(422, std::string(kNotComputable));
  return {200, "application/json", answer->output, {}};
}

}  // namespace

HttpReply answerRequest(const HttpRequest& request) {
  if (request.method != "GET") {
    HttpReply refused = textReply(405, request.method + ": only GET is answered");
    refused.headers.emplace_back("Allow", "GET");
    return refused;
  }
  const std::string& path = request.path;
  if (path == "/") return htmlReply(200, formPage({request.query, std::nullopt}, {}));
  if (path == "/style.css") return {200, "text/css; charset=utf-8", std::string(kStyleSheet), {}};
  if (path == "/schedule") return schedulePage(request);
  if (path == "/payment") return paymentPage(request);
  if (path == "/payment.json") return paymentJson(request);
  if (std::optional<HttpReply> reply = answerCostRequest(request)) return *std::move(reply);
  for (const ScheduleFormatRow& kind : kScheduleFormats) {
    if (path == kind.webPath) return download(request, kind);
  }
  return textReply(404, "no such page");
}

}  // namespace qx
