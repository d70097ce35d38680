/*
 * Turns the typed payment options into a finished answer in stages, format, then arithmetic, then
 * terms, each returning its own refusals before the next stage runs.
 */
#include "export/payment_answer.h"

#include "export/export_options.h"
#include "export/figure_text.h"
#include "schedule/payment_terms.h"

namespace qx {

Result<PaymentAnswer, Refusals> answerPayment(const PaymentOptions& options) {
  const std::string format = options.format.value_or("text");
  if (format != "text" && format != "json") return Refusals{{"format", format, "must be text or json"}};
  Result<ArithmeticChoice, Refusal> arithmetic = arithmeticOf(options.arithmetic);
  if (!arithmetic) return Refusals{std::move(arithmetic).error()};
  Result<PaymentTerms, Refusals> terms = readPaymentTerms(options.terms);
  if (!terms) return std::move(terms).error();
  // The lambda is a template over the arithmetic, so one body computes in whichever was chosen;
  // A{} carries that choice into levelPayment and figuresOf.
  return withArithmetic(arithmetic->arithmetic, [&]<class A>() {
    PaymentAnswer answer;
    const auto payment = levelPayment(*terms, A{});
    // Without a payment both fields keep their defaults, so the output is empty in JSON as well as
    // in text.
    if (!payment) return answer;
    const PaymentFigures<A> figures = figuresOf(*terms, A{});
    answer.payment = figureText(*payment);
    if (format == "json") {
      answer.output = "{\"amount\":" + exactText(figures.amount) + ",\"rate\":" + exactText(figures.rate) +
                      ",\"years\":" + exactText(figures.years) + ",\"per_year\":" +
                      exactText(figures.paymentsPerYear) + ",\"payment\":" + *answer.payment + "}\n";
    } else {
      answer.output = *answer.payment + "\n";
    }
    return answer;
  });
}

}  // namespace qx
