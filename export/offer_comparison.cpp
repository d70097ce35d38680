/*
 * Reads two to four loan offers, computes each in exact cents and sets their costs side by side.
 * readOffers lays each offer's answers over the shared ones and yields either computed loans or
 * the refusals of all the offers together. compareOffers then draws the figures from those loans,
 * finds the offer that costs least at closing and measures the others' break-even against it. The
 * table, the chart series and the notes are made from that one OfferComparison without computing a
 * loan again, so they agree with each other.
 */
#include "export/offer_comparison.h"

#include <algorithm>

#include "export/figure_text.h"
#include "loan/credit_answers.h"
#include "printout/schedule_printout.h"
#include "report/credit_lines.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace qx {
namespace {

// A refusal of an offer's own answer names the offer; one of a shared
// answer is the comparison's, told once however many offers meet it.
void addRefusal(OfferRefusals& refusals, size_t offer, const OfferAnswers& answers, Refusal refusal) {
  // A refusal is the offer's own when it names no loan field, as "label" does, or a field the
  // offer answered itself. Otherwise the fault lies in a shared answer: a bad shared rate met by
  // three offers is kept once, as offer 0, because the later two equal the one already told.
  const std::optional<LoanField> field = loanFieldNamed(refusal.field);
  const bool own = !field || answers.answers.given(*field);
  if (!own && std::ranges::any_of(refusals, [&](const OfferRefusal& told) {
        return !told.ownAnswer && told.refusal == refusal;
      })) {
    return;
  }
  refusals.push_back({.offer = own ? offer : 0, .ownAnswer = own, .refusal = std::move(refusal)});
}

// A label as a column's heading: plain text, short.
std::optional<std::string> labelRefusal(const std::string& label) {
  // The limit counts bytes, not letters: in UTF-8 an accented letter takes two or more. An empty
  // label passes and is replaced by a numbered one in readOffer.
  if (std::optional<TextFault> fault = firstFault(label)) return "must not hold " + faultInWords(*fault);
  if (label.size() > kMostLabelBytes) return "must be " + std::to_string(kMostLabelBytes) + " bytes or fewer";
  return std::nullopt;
}

// Offers are compared as agreed: a what-if is no offer's.
void refuseScenario(size_t number, const OfferAnswers& offer, const LoanAnswers& merged, OfferRefusals& refusals) {
  // Looks at the merged answers, so a what-if among the shared answers is refused as well as an
  // offer's own.
  for (LoanField field : {LoanField::extra, LoanField::extraFrom, LoanField::lump}) {
    if (!merged.given(field)) continue;
    addRefusal(refusals, number, offer,
               Refusal{std::string(nameOf(field)), *merged[field], "offers are compared as agreed, not with a what-if"});
  }
}

// `number` counts from 1, since 0 marks a refusal of the shared answers. A bad label or what-if
// does not end the reading at once: the loan's answers are read too, so that one attempt tells as
// many faults as it can.
std::optional<ComparedOffer> readOffer(size_t number, const OfferAnswers& offer, const LoanAnswers& common,
                                       OfferRefusals& refusals) {
  const size_t before = refusals.size();
  if (std::optional<std::string> reason = labelRefusal(offer.label)) {
    addRefusal(refusals, number, offer, Refusal{"label", offer.label, *reason});
  }
  const LoanAnswers merged = offer.answers.over(common);
  refuseScenario(number, offer, merged, refusals);
  Result<LoanRequest, Refusals> request = readLoan(merged, {Arithmetic::exact, false});
  if (!request) {
    for (const Refusal& refusal : request.error()) addRefusal(refusals, number, offer, refusal);
    return std::nullopt;
  }
  // Whether a payment was chosen is known only from the terms as read, so this check cannot stand
  // with the what-ifs above.
  if (request->terms.scenario.chosenPayment) {
    addRefusal(refusals, number, offer,
               Refusal{"payment", *merged[LoanField::payment], "offers are compared as agreed, not with a chosen payment"});
  }
  if (refusals.size() > before) return std::nullopt;
  LoanTerms& terms = request->terms;
  // figuresOf uses the loan's cost of credit without testing for it, so an offer that gave no
  // credit answers gets default terms before its loan is computed.
  if (!terms.credit) terms.credit = defaultCreditTerms(terms);
  request->arithmetic = Arithmetic::exact;
  const LevelPaymentRule& rule = printoutProfileOf(terms.kind).levelPayment;
  auto loan = std::make_unique<const ComputedLoanOf<ExactCents>>(computeLoan<ExactCents>(terms, rule));
  // `terms` refers into the request, so the loan has to be computed before the request is moved
  // out here. An unlabelled second offer becomes "Offer 2".
  return ComparedOffer{.label = offer.label.empty() ? "Offer " + std::to_string(number) : offer.label,
                       .request = std::move(request).value(),
                       .loan = std::move(loan)};
}

// ---- The figures ---------------------------------------------------------

OfferFigures figuresOf(const ComparedOffer& offer) {
  // The cost at closing is points and fees; prepaid interest is kept as a figure of its own and
  // enters neither that sum nor the totals paid to date.
  const ComputedLoanOf<ExactCents>& loan = *offer.loan;
  const CostOfCredit& cost = *loan.credit;
  OfferFigures figures{.label = offer.label,
                       .rate = loan.terms.annualRate,
                       .years = loan.terms.termYears,
                       .points = cost.terms.points,
                       .fees = cost.terms.fees,
                       .firstPayment = {},
                       .apr = std::nullopt,
                       .atClosing = cost.points + cost.terms.fees,
                       .prepaidInterest = cost.prepaidInterest.amount,
                       .fiveYearTotalPaid = cost.inFiveYears.totalPaid,
                       .fiveYearPrincipalPaid = cost.inFiveYears.principalPaid,
                       .totalInterest = loan.outcome().totalInterest,
                       .totalInterestPercent = cost.totalInterestPercent,
                       .paidToDate = {},
                       .breakEven = std::nullopt};
  if (cost.apr) figures.apr = cost.apr->percent;
  const ExactAmortizationTable& table = loan.table;
  const int payments = lastPaymentNumber(table);
  // The table's payments are numbered from 1, so entry 1 is the first payment. Without housing
  // costs the payment is principal and interest alone.
  figures.firstPayment = loan.housing ? loan.housing->summary.first
                                      : PaymentParts{.principalAndInterest = table.principal[1] + table.interest[1]};
  Cents paid = figures.atClosing;
  // Entry k - 1 of paidToDate is the cost after payment k. With 3,000.00 at closing and payments
  // of 1,000.00 plus 50.00 mortgage insurance it runs 4,050.00, 5,100.00 and so on. The housing
  // payments count from 0, unlike the table. Escrow and dues are left out.
  for (int k = 1; k <= payments; ++k) {
    paid += table.principal[k] + table.interest[k];
    if (loan.housing) paid += loan.housing->payments[static_cast<size_t>(k - 1)].mortgageInsurance;
    figures.paidToDate.push_back(paid);
  }
  return figures;
}

// What `figures` has cost after payment `k`, and after its last the whole.
Cents paidAfter(const OfferFigures& figures, size_t k) {
  // `k` must be at least 1, as payment k stands at k - 1. Past the last payment the total stays
  // level, which lets loans of different lengths be compared month by month.
  if (figures.paidToDate.empty()) return figures.atClosing;
  return figures.paidToDate[std::min(k, figures.paidToDate.size()) - 1];
}

// An offer that costs no more at closing than the least, the least itself included, leaves both
// break-even fields untouched. For the others the first payment at which the totals meet counts,
// equality included: 4,000 at closing and 950 a month against 1,000 and 1,000 meet at payment 60,
// both at 61,000. Later payments are not looked at.
void findBreakEven(OfferFigures& offer, const OfferFigures& least) {
  if (!(least.atClosing < offer.atClosing)) return;
  const size_t months = std::max(offer.paidToDate.size(), least.paidToDate.size());
  for (size_t k = 1; k <= months; ++k) {
    if (paidAfter(offer, k) <= paidAfter(least, k)) {
      offer.breakEven = static_cast<int>(k);
      return;
    }
  }
  // Both totals stand still after the longer loan's last payment, so searching further could not
  // change the answer.
  offer.breaksEvenNever = true;
}

// ---- The texts -----------------------------------------------------------

// Points, a percent of the loan already: "1.5%".
std::string pointsText(Decimal points) { return exactText(points) + "%"; }

// "06-2033 (78)": the month and the payment; "-" where there is none to
// find (the offer of least cost at closing, one that costs no more).
std::string breakEvenText(const OfferComparison& comparison, size_t at) {
  const OfferFigures& offer = comparison.offers[at];
  if (offer.breaksEvenNever) return "never";
  if (!offer.breakEven) return "-";
  const PaymentMonth month = monthOfPayment(*offer.breakEven, comparison.firstPayment);
  return monthText(month) + " (" + std::to_string(*offer.breakEven) + ")";
}

}  // namespace

Result<std::vector<ComparedOffer>, OfferRefusals> readOffers(const LoanAnswers& common,
                                                             std::span<const OfferAnswers> offers) {
  // The count is checked before any answer is read, and refused as the comparison's, not as one
  // offer's.
  if (offers.size() < kLeastOffers || offers.size() > kMostOffers) {
    return OfferRefusals{{.offer = 0,
                          .ownAnswer = false,
                          .refusal = Refusal{"offer", "",
                                             "give two to four offers to compare, not " +
                                                 std::to_string(offers.size())}}};
  }
  OfferRefusals refusals;
  std::vector<ComparedOffer> read;
  for (size_t i = 0; i < offers.size(); ++i) {
    std::optional<ComparedOffer> offer = readOffer(i + 1, offers[i], common, refusals);
    if (offer) read.push_back(std::move(*offer));
  }
  // One refusal is enough to discard the loans already computed: a comparison is made of all the
  // offers given or not at all.
  if (!refusals.empty()) return refusals;
  return read;
}

OfferComparison compareOffers(std::span<const ComparedOffer> offers) {
  OfferComparison comparison;
  for (const ComparedOffer& offer : offers) comparison.offers.push_back(figuresOf(offer));
  // Everything below takes the first offer as given, so an empty list has to leave here.
  if (offers.empty()) return comparison;
  // One calendar serves the whole comparison: the break-even months and the chart count from the
  // first offer's first payment, whatever the other offers' dates.
  comparison.firstPayment = firstPaymentMonth(offers.front().loan->terms);
  comparison.borrower = offers.front().request.address;
  for (size_t i = 1; i < comparison.offers.size(); ++i) {
    // Strictly less, so of two offers that tie the earlier one stays the least.
    if (comparison.offers[i].atClosing < comparison.offers[comparison.leastUpFront].atClosing) {
      comparison.leastUpFront = i;
    }
  }
  // A pass of its own, because the least is not known until all the offers have been looked at.
  for (OfferFigures& offer : comparison.offers) findBreakEven(offer, comparison.offers[comparison.leastUpFront]);
  return comparison;
}

ReportTable offerTableOf(const OfferComparison& comparison) {
  ReportTable table{"The offers side by side", {{"", 2.2}}, {}};
  for (const OfferFigures& offer : comparison.offers) table.columns.push_back({offer.label, 1, true});
  // `text` gets the offer and its index; the break-even row needs the index, as its text also
  // depends on the comparison's first month.
  auto row = [&](std::string label, auto text) {
    std::vector<std::string> cells = {std::move(label)};
    for (size_t i = 0; i < comparison.offers.size(); ++i) cells.push_back(text(comparison.offers[i], i));
    table.rows.push_back(std::move(cells));
  };
  using Offer = const OfferFigures&;
  row("Interest rate", [](Offer o, size_t) { return percentText(o.rate); });
  row("Years", [](Offer o, size_t) { return exactText(o.years); });
  row("Points", [](Offer o, size_t) { return pointsText(o.points); });
  row("Fees", [](Offer o, size_t) { return dollarText(o.fees); });
  row("Monthly payment", [](Offer o, size_t) { return dollarText(o.firstPayment.total()); });
  row("  Principal and interest", [](Offer o, size_t) { return dollarText(o.firstPayment.principalAndInterest); });
  // A part of the payment, its label indented under it.
  for (const NamedPart& part : kPartsBesideTheLoan) {
    // A part that is zero for all the offers gets no row; if one offer has it, the others show
    // their zero so that the columns stay level.
    const bool any = std::ranges::any_of(comparison.offers, [&](Offer o) { return (o.firstPayment.*part.part).value != 0; });
    if (any) row(std::string("  ") + part.label, [&](Offer o, size_t) { return dollarText(o.firstPayment.*part.part); });
  }
  row("APR", [](Offer o, size_t) { return o.apr ? disclosedPercentText(*o.apr) : std::string("none"); });
  row("Points and fees at closing", [](Offer o, size_t) { return dollarText(o.atClosing); });
  row("In 5 years: total paid", [](Offer o, size_t) { return dollarText(o.fiveYearTotalPaid); });
  row("In 5 years: principal paid", [](Offer o, size_t) { return dollarText(o.fiveYearPrincipalPaid); });
  row("Total interest", [](Offer o, size_t) { return dollarText(o.totalInterest); });
  row("Break-even (payment)", [&](Offer, size_t at) { return breakEvenText(comparison, at); });
  return table;
}

CostChartSeries costChartOf(const OfferComparison& comparison) {
  CostChartSeries series{
      .firstMonth = comparison.firstPayment.month, .firstYear = comparison.firstPayment.year, .lines = {}};
  for (const OfferFigures& offer : comparison.offers) {
    // Cents become dollars in floating point, 1234567 as 12345.67, for the chart's lines; the
    // break-even was already found in whole cents.
    CostLine line{
        .label = offer.label, .atClosing = static_cast<double>(offer.atClosing.value) / 100, .paidToDate = {}};
    for (Cents paid : offer.paidToDate) line.paidToDate.push_back(static_cast<double>(paid.value) / 100);
    series.lines.push_back(std::move(line));
  }
  return series;
}

std::vector<std::string> offerNotesOf(const OfferComparison& comparison) {
  // Without offers there is nothing for leastUpFront to index. Either way the choice yields a
  // temporary string, which the reference keeps alive to the end of the function.
  const std::string& least = comparison.offers.empty() ? "" : comparison.offers[comparison.leastUpFront].label;
  return {
      "Monthly payment: the first payment, with the escrow, dues and mortgage insurance where given.",
      "APR: the cost over the loan term as a rate, with the points, fees and prepaid interest; not the interest rate.",
      "Break-even: the month (and payment) after which an offer that costs more at closing than " + least +
          ", the least, has cost no more to date: its lower payments have repaid the difference. Paid to date: the "
          "points and fees, then each payment's principal, interest and mortgage insurance.",
  };
}

}  // namespace qx
