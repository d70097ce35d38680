#include "export/term_texts.h"

#include "export/figure_text.h"

namespace qx {

template <class A>
TermTexts termTextsOf(const ComputedLoanOf<A>& loan) {
  const TermFigures<A>& figures = loan.figures;
  const LoanTerms& terms = loan.terms;
  // The float the office machine read, or the decimal as exact arithmetic takes it.
  const auto echo = [](float single, Decimal typed) {
    return A::kind == Arithmetic::single ? exactText(single) : exactText(exactRate(typed));
  };
  const TermFigures<SinglePrecision> single = figuresOf(terms, SinglePrecision{});
  // The amount as it was computed with: the float, or a lender's whole cents.
  return {.amount = exactText(figures.loanAmount),
          .rate = echo(single.annualRate, terms.annualRate),
          .tax = echo(single.taxRate, terms.taxRate),
          .paymentRate = echo(single.paymentRate, terms.paymentRate),
          .amountFigure = figureText(figures.loanAmount),
          .payment = figureText(loan.table.levelPayment)};
}

template TermTexts termTextsOf(const ComputedLoanOf<SinglePrecision>&);
template TermTexts termTextsOf(const ComputedLoanOf<ExactCents>&);

}  // namespace qx
