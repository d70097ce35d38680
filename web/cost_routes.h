#pragma once

#include <optional>

#include "web/http_server.h"

namespace qx {

// The pages of the cost of a loan beside the schedule's, GET alone:
//   /costs.css   the style of their sections (the whole monthly payment,
//                the cost of credit, the offers side by side)
//   /compare     two to four offers of a loan side by side: the form, and
//                with offers given their table, chart and notes
//   /compare.txt .csv .json .pdf .svg
//                what `quorvalex compare --format ...` writes for the same fields
// A refused field: the form again with the command's words at it, or for a
// download the one line as text/plain; 400 either way. Nothing for any
// other path.
std::optional<HttpReply> answerCostRequest(const HttpRequest& request);

// The link to that style, for a page that shows one of the sections.
inline constexpr const char* kCostStyleLink = "<link rel=\"stylesheet\" href=\"/costs.css\">\n";

}  // namespace qx
