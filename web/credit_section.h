#pragma once

#include <string>

#include "client_report/client_report.h"

namespace qx {

// The result page's section of the cost of credit: each figure with its
// name as the Loan Estimate gives it and a line of what it means, then a
// disclosed APR's check. Every text escaped.
std::string creditSectionHtml(const ReportFigures& figures);

}  // namespace qx
