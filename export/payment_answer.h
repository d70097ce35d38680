#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "loan/payment_request.h"
#include "loan/refusal.h"
#include "status/result.h"

namespace qx {

// What the payment calculator is asked, as typed: the options of
// `quorvalex payment` and the fields of the web page's calculator.
struct PaymentOptions {
  PaymentAnswers terms;
  std::optional<std::string> format;      // text or json
  std::optional<std::string> arithmetic;  // single or exact; else QUORVALEX_ARITHMETIC
};

// The calculator's answer: the payment as a plain figure and what the
// command writes for it in the format asked for; no payment, and the
// output empty, for terms it cannot be computed for.
struct PaymentAnswer {
  std::optional<std::string> payment;
  std::string output;
};

inline constexpr std::string_view kNotComputable = "NOT COMPUTABLE FOR THESE TERMS";

// Reads the options as the calculator reads its answers and computes the
// payment in the arithmetic chosen; or every refusal (the format's or the
// arithmetic's first, alone).
Result<PaymentAnswer, Refusals> answerPayment(const PaymentOptions& options);

}  // namespace qx
