#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/loan_fields.h"
#include "payment/payment_terms.h"

namespace qx {

// Everything `quorvalex payment` was given, as typed.
struct PaymentOptions {
  std::optional<std::string> amount;
  std::optional<std::string> rate;
  std::optional<std::string> years;
  std::optional<std::string> perYear;
  std::optional<std::string> format;  // text or json
  std::optional<std::string> arithmetic;  // single or exact; else QUORVALEX_ARITHMETIC
};

// One option of `quorvalex payment`, for the command's parser and the web
// page's fields alike.
struct PaymentOptionRow {
  std::string_view name;  // without dashes
  std::string_view description;  // the command's help
  std::string_view valueName;    // the kind of value the help names ("DOLLARS")
  std::string_view helpGroup;
  std::string_view label;  // on the web form; empty when the form has no field for it
  std::optional<std::string> PaymentOptions::*text;
  float PaymentTerms::*answer = nullptr;  // the calculator's answer it gives; null for the others
  // The answers a form offers, as the schedule form's choices are.
  std::span<const std::string_view> choices = {};
  std::string (*whenNotGiven)() = nullptr;  // as the schedule table's
};

std::span<const PaymentOptionRow> paymentOptionTable();

// What the command answers for the options.
struct PaymentAnswer {
  enum class Outcome { payment, notComputable, refused };
  Outcome outcome = Outcome::refused;
  std::string payment;  // the figure, for Outcome::payment
  std::string output;   // what the command writes for it, in the format asked for
  // For Outcome::refused; the field is the option's name, or empty when the
  // reason is the suite's setting and says all.
  LoanRefusal refusal;
};

inline constexpr std::string_view kNotComputable = "NOT COMPUTABLE FOR THESE TERMS";

// Reads the options as the calculator reads its answers (per-year 12 when
// not given) and computes the payment in the arithmetic chosen.
PaymentAnswer answerPayment(const PaymentOptions& options);

// Writes the level payment to `out`; refusals, and terms with no payment,
// to `errors`. The exit status: 0, 1 for no payment, 2 for a refusal.
int runPaymentCommand(const PaymentOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace qx
