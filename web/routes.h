#pragma once

#include "web/http_server.h"

namespace qx {

// The pages and downloads of `quorvalex serve`, GET alone:
//   /                  the schedule form and the payment calculator
//   /schedule          the result page
//   /schedule.txt .pdf .csv .json, /report.pdf, /chart.svg
//                      what `quorvalex schedule --format ...` writes for the same fields
//   /payment           the calculator's answer; /payment.json as `quorvalex payment --format json`
//   /style.css         the page's style sheet
// A refused field: the form again with the command's words next to it, or
// for a download the one line as text/plain; 400 either way. Nothing a
// request says opens a file or reaches the office printer.
HttpReply answerRequest(const HttpRequest& request);

}  // namespace qx
