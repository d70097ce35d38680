#include "web/routes.h"

#include <string_view>

#include "cli/byte_output.h"
#include "cli/drawing_fonts.h"
#include "cli/payment_command.h"
#include "cli/schedule_command.h"
#include "cli/schedule_formats.h"
#include "web/pages.h"
#include "web/request_fields.h"

namespace qx {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";
constexpr const char* kText = "text/plain; charset=utf-8";

// A request's copies are bounded, so a request cannot have the server make
// a printout of thousands of copies in memory.
constexpr int kMostCopies = 10;

// The job the fields ask for, or the refusal: the command's words, and the
// bound on copies the command does not have.
ScheduleJobReading readRequestJob(const ScheduleOptions& options) {
  ScheduleJobReading reading = readScheduleJob(options);
  if (reading.job && reading.job->writer.copies > kMostCopies) {
    reading.refusal = {"copies", *options.copies, "at most " + std::to_string(kMostCopies) + " from the web page"};
    reading.job.reset();
  }
  return reading;
}

HttpReply textReply(int status, const std::string& line) { return {status, kText, line + "\n", {}}; }

HttpReply htmlReply(int status, std::string page) { return {status, kHtml, std::move(page), {}}; }

// The form again, with the schedule fields as given and the refusal.
HttpReply refusedScheduleForm(const HttpRequest& request, const LoanRefusal& refusal) {
  return htmlReply(400, formPage({request.query, refusal}, {}));
}

HttpReply schedulePage(const HttpRequest& request) {
  const ScheduleFieldReading fields = scheduleOptionsOf(request.query);
  if (fields.refusal) return refusedScheduleForm(request, *fields.refusal);
  const ScheduleJobReading reading = readRequestJob(fields.options);
  if (!reading.job) return refusedScheduleForm(request, reading.refusal);
  return htmlReply(200, schedulePage(*reading.job, request.query));
}

HttpReply download(const HttpRequest& request, const ScheduleFormatRow& kind) {
  ScheduleFieldReading fields = scheduleOptionsOf(request.query);
  if (fields.refusal) return textReply(400, fields.refusal->text(""));
  fields.options.format = std::string(kind.name);
  const ScheduleJobReading reading = readRequestJob(fields.options);
  if (!reading.job) return textReply(400, refusalWords(reading.refusal));
  if (const Status fonts = fontsUsableFor(kind.format); !fonts.isOk()) return textReply(500, fonts.reason());
  StringOutput output;
  const Status written = writeScheduleJob(*reading.job, output);
  if (!written.isOk()) return textReply(500, written.reason());
  return {200, std::string(kind.contentType), std::move(output.bytes()), {}};
}

HttpReply paymentPage(const HttpRequest& request) {
  const PaymentFieldReading fields = paymentOptionsOf(request.query);
  if (fields.refusal) return htmlReply(400, formPage({}, {request.query, fields.refusal}));
  const PaymentAnswer answer = answerPayment(fields.options);
  switch (answer.outcome) {
    case PaymentAnswer::Outcome::refused:
      return htmlReply(400, formPage({}, {request.query, answer.refusal}));
    case PaymentAnswer::Outcome::notComputable:
      return htmlReply(200, formPage({}, {request.query, std::nullopt}, std::string(kNotComputable)));
    case PaymentAnswer::Outcome::payment:
      break;
  }
  return htmlReply(200, formPage({}, {request.query, std::nullopt}, answer.payment));
}

HttpReply paymentJson(const HttpRequest& request) {
  PaymentFieldReading fields = paymentOptionsOf(request.query);
  if (fields.refusal) return textReply(400, fields.refusal->text(""));
  fields.options.format = "json";
  const PaymentAnswer answer = answerPayment(fields.options);
  switch (answer.outcome) {
    case PaymentAnswer::Outcome::refused:
      return textReply(400, refusalWords(answer.refusal));
    case PaymentAnswer::Outcome::notComputable:
      return textReply(422, std::string(kNotComputable));
    case PaymentAnswer::Outcome::payment:
      break;
  }
  return {200, "application/json", answer.output, {}};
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
  for (const ScheduleFormatRow& kind : kScheduleFormats) {
    if (path == kind.webPath) return download(request, kind);
  }
  return textReply(404, "no such page");
}

}  // namespace qx
