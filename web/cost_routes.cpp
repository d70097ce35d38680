#include "web/cost_routes.h"

#include <string_view>

namespace qx {
namespace {

// Beside the page's own style sheet: tables of parts and offers whose
// labels wrap on a phone rather than scroll.
constexpr std::string_view kCostStyleSheet = R"css(#whole-payment th, #whole-payment td, #cost-of-credit th,
#cost-of-credit td, #offers th, #offers td { white-space: normal; }
#whole-payment td.num, #offers td.num { white-space: nowrap; }
#whole-payment table, #offers table { width: 100%; }
#whole-payment-bar { display: block; margin: .6rem 0; }
.swatch { white-space: nowrap; }
@media (max-width: 40rem) {
  #whole-payment th, #whole-payment td, #offers th, #offers td { padding: .2rem .25rem; }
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
  return std::nullopt;
}

}  // namespace qx
