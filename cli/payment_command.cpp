#include "cli/payment_command.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "cli/figure_text.h"
#include "cli/schedule_command.h"
#include "payment/payment_terms.h"
#include "text/number_input.h"
#include "text/utf8.h"

namespace qx {
namespace {

struct PaymentOption {
  std::string_view name;
  const std::optional<std::string> PaymentOptions::*given;
  float PaymentTerms::*answer;
};

constexpr PaymentOption kPaymentOptions[] = {
    {"--amount", &PaymentOptions::amount, &PaymentTerms::amount},
    {"--rate", &PaymentOptions::rate, &PaymentTerms::rate},
    {"--years", &PaymentOptions::years, &PaymentTerms::years},
    {"--per-year", &PaymentOptions::perYear, &PaymentTerms::paymentsPerYear},
};

// The terms as the calculator would take them, or "" and the refusal.
std::optional<PaymentTerms> readTerms(PaymentOptions options, std::string& refusal) {
  if (!options.perYear) options.perYear = "12";
  PaymentTerms terms;
  for (const PaymentOption& option : kPaymentOptions) {
    const std::optional<std::string>& text = options.*option.given;
    const std::string named = std::string(option.name) + " " + shownInMessage(text.value_or(""));
    if (!text || text->empty()) {
      refusal = std::string(option.name) + ": required";
      return std::nullopt;
    }
    std::optional<float> value = parseSingleReply(*text);
    if (!value) {
      refusal = named + ": must be a number";
      return std::nullopt;
    }
    const PaymentCheck* check = paymentCheckOf(option.answer);
    if (check != nullptr && !check->accepts(*value)) {
      refusal = named + ": " + std::string(check->plainReason);
      return std::nullopt;
    }
    terms.*option.answer = *value;
    recordTypedAnswer(terms, option.answer, *text);
  }
  return terms;
}

}  // namespace

int runPaymentCommand(const PaymentOptions& options, std::FILE* out, std::FILE* errors) {
  const std::string format = options.format.value_or("text");
  if (format != "text" && format != "json") {
    std::fprintf(errors, "--format %s: must be text or json\n", shownInMessage(format).c_str());
    return kExitRefused;
  }
  std::string refusal;
  const std::optional<Arithmetic> arithmetic =
      arithmeticOfCommand(options.arithmetic, std::getenv(kArithmeticSetting.data()), refusal);
  const std::optional<PaymentTerms> terms = arithmetic ? readTerms(options, refusal) : std::nullopt;
  if (!terms) {
    std::fprintf(errors, "%s\n", refusal.c_str());
    return kExitRefused;
  }
  return withArithmetic(*arithmetic, [&]<class A>() {
    const auto payment = levelPayment(*terms, A{});
    if (!payment) {
      std::fprintf(errors, "NOT COMPUTABLE FOR THESE TERMS\n");
      return kExitFailed;
    }
    const PaymentFigures<A> figures = figuresOf(*terms, A{});
    if (format == "json") {
      std::fprintf(out, "{\"amount\":%s,\"rate\":%s,\"years\":%s,\"per_year\":%s,\"payment\":%s}\n",
                   exactText(figures.amount).c_str(), exactText(figures.rate).c_str(),
                   exactText(figures.years).c_str(), exactText(figures.paymentsPerYear).c_str(),
                   figureText(*payment).c_str());
    } else {
      std::fprintf(out, "%s\n", figureText(*payment).c_str());
    }
    if (std::fflush(out) == 0 && std::ferror(out) == 0) return kExitDone;
    std::fprintf(errors, "quorvalex: standard output: cannot be written: %s\n", std::strerror(errno));
    return kExitFailed;
  });
}

}  // namespace qx
