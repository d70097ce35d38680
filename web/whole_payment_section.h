#pragma once

#include <string>

#include "client_report/client_report.h"

namespace qx {

// The result page's section of the whole monthly payment: the total as
// the headline, a bar of its parts with the table of them, and the notes
// on the mortgage insurance and the loan-to-value. Every text escaped.
std::string wholePaymentSectionHtml(const ReportBreakdown& breakdown);

}  // namespace qx
