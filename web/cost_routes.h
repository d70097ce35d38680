#pragma once

#include <optional>

#include "web/http_server.h"

namespace qx {

// The pages of the cost of a loan beside the schedule's:
//   /compare     two to four offers of a loan side by side: the form, and
//                with offers given their table, chart and notes
//   /compare.txt .csv .json .pdf .svg
//                what `quorvalex compare --format ...` writes for the same fields
// Refused fields: the form again with every refusal in the command's
// words, in a summary and at its field, or for a download a line each as
// text/plain; 400 either way. A download is an attachment, "offers.pdf"
// and so on. Nothing for any other path.
std::optional<HttpReply> answerCostRequest(const HttpRequest& request);

}  // namespace qx
