#pragma once

#include <optional>
#include <string>

#include "client_report/client_report.h"
#include "housing/housing_figures.h"
#include "schedule/scenario.h"

namespace qx {

// The whole monthly payment as texts for the page and the client report:
// the first payment's total with its parts, how it changes when the
// mortgage insurance stops, and the sentences on the insurance and the
// loan-to-value; figures as the CSV and JSON write them.
ReportBreakdown wholePaymentOf(const HousingFigures& housing, PaymentMonth firstPayment);

// The home's answers as the terms list them: the price and down payment
// (or the value), the yearly tax and insurance, the dues and the mortgage
// insurance given.
std::vector<ReportItem> homeTermsOf(const HousingFigures& housing);

// A payment's parts as a JSON object, a member each and "total".
std::string partsJson(const PaymentParts& parts);

// The parts of each calendar year's payments: a row per year.
ReportTable yearPartsOf(const HousingFigures& housing);

}  // namespace qx
