/*
 * Turns housing figures that are already computed into display content: a breakdown of the monthly
 * payment, a list of the home's terms, a JSON object and a table by year. The four functions share
 * no state and can be called in any order; each reads its argument and returns a new value.
 * Arithmetic here is limited to adding up a price or a total and turning cents into dollars for
 * the chart shares. Report texts go through dollarText, while the JSON uses figureText.
 */
#include "export/whole_payment_figures.h"

#include <algorithm>

#include "export/figure_text.h"
#include "export/json_object.h"
#include "export/schedule_figures.h"
#include "report/housing_lines.h"
#include "text/number_text.h"

namespace qx {

ReportBreakdown wholePaymentOf(const HousingFigures& housing, PaymentMonth firstPayment) {
  const HousingSummary& summary = housing.summary;
  // A payment number, not a date, and empty when the insurance has no stop to show. It decides
  // three things together: the subline, the second amount column and the second cell of each row.
  const std::optional<int> stops = summary.insuranceStops;
  const std::string from = stops ? "From " + monthAndYearText(monthOfPayment(*stops, firstPayment)) : "";
  ReportBreakdown breakdown{.title = "The whole monthly payment",
                            .headline = dollarText(summary.first.total()) + " a month",
                            .subline = stops ? from + ": " + dollarText(summary.afterInsurance.total()) +
                                                   " a month, without the mortgage insurance"
                                             : "",
                            .shares = {},
                            .parts = {"The whole monthly payment", {{"Part", 1.6}, {"First payment", 1, true}}, {}},
                            .notes = {}};
  // Must hang on the same condition as the extra cell in the loop, or rows and columns would
  // differ in number.
  if (stops) breakdown.parts.columns.push_back({from, 1, true});
  for (const PaymentPartRow& row : paymentPartRowsOf(housing)) {
    std::vector<std::string> cells = {row.label, dollarText(row.first)};
    if (stops) cells.push_back(dollarText(row.afterInsurance));
    // The total is the sum of the other rows, so as a share it would count everything twice. The
    // test compares the label's text, so it must match the one paymentPartRowsOf writes. Shares
    // are in dollars: 123456 cents becomes 1234.56.
    if (row.label != "Total") breakdown.shares.push_back({row.label, static_cast<double>(row.first.value) / 100});
    breakdown.parts.rows.push_back(std::move(cells));
  }
  breakdown.notes = housingSentences(housing, firstPayment, monthAndYearText);
  return breakdown;
}

std::vector<ReportItem> homeTermsOf(const HousingFigures& housing) {
  const HomeCosts& costs = housing.costs;
  std::vector<ReportItem> items;
  if (costs.downPayment) {
    // The price is derived, not stored: a loan of 80,000 with 20,000 down gives 100,000. Without a
    // down payment neither row appears.
    items.push_back({"Home price", dollarText(costs.loanAmount + *costs.downPayment)});
    items.push_back({"Down payment", dollarText(*costs.downPayment)});
  }
  if (costs.originalValue) items.push_back({"Original value", dollarText(*costs.originalValue)});
  // A zero cost gets no row, here and for the insurance and dues below.
  if (costs.propertyTaxPerYear.value != 0) {
    items.push_back({"Property tax a year", dollarText(costs.propertyTaxPerYear)});
  }
  if (costs.insurancePerYear.value != 0) items.push_back({"Insurance a year", dollarText(costs.insurancePerYear)});
  if (costs.hoaPerMonth.value != 0) items.push_back({"HOA dues a month", dollarText(costs.hoaPerMonth)});
  const InsurancePremium& premium = costs.mortgageInsurance;
  // A yearly rate shows both the rate and the monthly premium it comes to; a monthly amount shows
  // the premium alone. Any other basis adds no row.
  if (premium.basis == InsurancePremium::Basis::yearlyRate) {
    items.push_back({"Mortgage insurance", exactText(percentOf(premium.yearlyRate)) + "% a year, " +
                                               dollarText(housing.monthlyPremium) + " a month"});
  } else if (premium.basis == InsurancePremium::Basis::monthlyAmount) {
    items.push_back({"Mortgage insurance", dollarText(housing.monthlyPremium) + " a month"});
  }
  return items;
}

std::string partsJson(const PaymentParts& parts) {
  return JsonObject()
      .number("principal_and_interest", figureText(parts.principalAndInterest))
      .number("property_tax", figureText(parts.propertyTax))
      .number("insurance", figureText(parts.insurance))
      .number("hoa", figureText(parts.hoa))
      .number("mortgage_insurance", figureText(parts.mortgageInsurance))
      .number("total", figureText(parts.total()))
      .done();
}

// Unlike the terms list, this keeps a column for a cost that is zero, so the layout is the same
// for every loan.
ReportTable yearPartsOf(const HousingFigures& housing) {
  ReportTable table{"Year by year: the whole payment",
                    {{"Year", 0.7},
                     {"Months", 0.8, true},
                     {"Loan payments", 1.4, true},
                     {"Property tax", 1.2, true},
                     {"Insurance", 1.1, true},
                     {"HOA dues", 1, true},
                     {"Mortgage insurance", 1.2, true},
                     {"Total paid", 1.2, true}},
                    {}};
  for (const YearParts& year : housing.years) {
    const PaymentParts& sum = year.sum;
    // Cells are matched to the headings by position, so a new column needs its cell at the same
    // place here.
    table.rows.push_back({std::to_string(year.year), std::to_string(year.payments),
                          dollarText(sum.principalAndInterest), dollarText(sum.propertyTax),
                          dollarText(sum.insurance), dollarText(sum.hoa), dollarText(sum.mortgageInsurance),
                          dollarText(sum.total())});
  }
  return table;
}

}  // namespace qx
