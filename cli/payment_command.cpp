#include "cli/payment_command.h"

#include <array>
#include <cstdlib>
#include <string_view>

#include "cli/figure_text.h"
#include "cli/schedule_command.h"
#include "cli/schedule_option_table.h"
#include "cli/standard_output.h"
#include "payment/payment_terms.h"
#include "text/number_input.h"
#include "text/utf8.h"

namespace qx {
namespace {

constexpr std::string_view kTerms = "Terms (required: --amount --rate --years)";
constexpr std::string_view kOutput = "Output";

const PaymentOptionRow kPaymentOptionRows[] = {
    {"amount", "amount of the loan, no comma or $", "DOLLARS", kTerms, "Amount of the loan", &PaymentOptions::amount,
     &PaymentTerms::amount},
    {"rate", "interest rate, .12 for 12%", "DECIMAL", kTerms, "Interest rate (decimal: .12 for 12%)",
     &PaymentOptions::rate, &PaymentTerms::rate},
    {"years", "term, at most 40", "YEARS", kTerms, "Years (at most 40)", &PaymentOptions::years,
     &PaymentTerms::years},
    {"per-year", "payments per year (default 12)", "1-12", kTerms, "Payments per year (1 to 12)",
     &PaymentOptions::perYear, &PaymentTerms::paymentsPerYear},
    {"format", "text (default) or json", "FORMAT", kOutput, "", &PaymentOptions::format},
    {"arithmetic", "as the office machine (default), or cents", "single|exact", kOutput, "Arithmetic",
     &PaymentOptions::arithmetic, nullptr, kArithmeticChoices, suiteArithmetic},
};

// The terms as the calculator would take them, or nothing and the refusal.
std::optional<PaymentTerms> readTerms(PaymentOptions options, LoanRefusal& refusal) {
  if (!options.perYear) options.perYear = "12";
  PaymentTerms terms;
  for (const PaymentOptionRow& option : kPaymentOptionRows) {
    if (option.answer == nullptr) continue;
    const std::optional<std::string>& text = options.*option.text;
    const std::string name(option.name);
    if (!text || text->empty()) {
      refusal = {name, "", "required"};
      return std::nullopt;
    }
    std::optional<float> value = parseSingleReply(*text);
    if (!value) {
      refusal = {name, *text, "must be a number"};
      return std::nullopt;
    }
    const PaymentCheck* check = paymentCheckOf(option.answer);
    if (check != nullptr && !check->accepts(*value)) {
      refusal = {name, *text, std::string(check->plainReason)};
      return std::nullopt;
    }
    terms.*option.answer = *value;
    recordTypedAnswer(terms, option.answer, *text);
  }
  return terms;
}

}  // namespace

std::span<const PaymentOptionRow> paymentOptionTable() { return kPaymentOptionRows; }

PaymentAnswer answerPayment(const PaymentOptions& options) {
  PaymentAnswer answer;
  const std::string format = options.format.value_or("text");
  if (format != "text" && format != "json") {
    answer.refusal = {"format", format, "must be text or json"};
    return answer;
  }
  std::string setting;
  const std::optional<Arithmetic> arithmetic =
      arithmeticOfCommand(options.arithmetic, std::getenv(kArithmeticSetting.data()), setting);
  if (!arithmetic) {
    answer.refusal = arithmeticRefusal(options.arithmetic, setting);
    return answer;
  }
  const std::optional<PaymentTerms> terms = readTerms(options, answer.refusal);
  if (!terms) return answer;
  return withArithmetic(*arithmetic, [&]<class A>() {
    const auto payment = levelPayment(*terms, A{});
    if (!payment) {
      answer.outcome = PaymentAnswer::Outcome::notComputable;
      return answer;
    }
    const PaymentFigures<A> figures = figuresOf(*terms, A{});
    answer.outcome = PaymentAnswer::Outcome::payment;
    answer.payment = figureText(*payment);
    if (format == "json") {
      answer.output = "{\"amount\":" + exactText(figures.amount) + ",\"rate\":" + exactText(figures.rate) +
                      ",\"years\":" + exactText(figures.years) + ",\"per_year\":" +
                      exactText(figures.paymentsPerYear) + ",\"payment\":" + answer.payment + "}\n";
    } else {
      answer.output = answer.payment + "\n";
    }
    return answer;
  });
}

int runPaymentCommand(const PaymentOptions& options, std::FILE* out, std::FILE* errors) {
  const PaymentAnswer answer = answerPayment(options);
  switch (answer.outcome) {
    case PaymentAnswer::Outcome::refused:
      std::fprintf(errors, "%s\n", refusalLine(answer.refusal).c_str());
      return kExitRefused;
    case PaymentAnswer::Outcome::notComputable:
      std::fprintf(errors, "%s\n", std::string(kNotComputable).c_str());
      return kExitFailed;
    case PaymentAnswer::Outcome::payment:
      break;
  }
  return writeAnswer(answer.output, out, errors);
}

}  // namespace qx
