#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/offer_comparison.h"
#include "loan/refusal.h"
#include "status/result.h"
#include "web/http_server.h"

namespace qx {

// The page of offers side by side: its fields as the loan's answers they
// share and each offer's own, and the page itself.

// A field "offerN-NAME" (N from 1 to kMostOffers, NAME a loan field's or
// "label") is offer N's; a loan field's name is every offer's; "date" is
// the date the downloads show.
struct CompareRequest {
  LoanAnswers common;
  std::vector<OfferAnswers> offers;  // those given any field, in their order
  std::vector<size_t> numbers;       // the N of each, for its fields' names
  std::optional<std::string> date;
};
// Or the refusals of the fields that are no field of the page, or given twice.
Result<CompareRequest, Refusals> compareRequestOf(const QueryFields& fields);

// A refusal of the comparison as the page shows it: at the field it names
// ("offer2-rate", or a shared one such as "amount").
Refusal pageRefusalOf(const OfferRefusal& refusal, const CompareRequest& request);

// The form with the fields as given and every refusal, in a summary above
// it and each next to the field it names; with a comparison, its table,
// chart, notes and downloads above the form. Every text escaped.
std::string comparePage(const QueryFields& given, const Refusals& refusals, const OfferComparison* comparison);

}  // namespace qx
