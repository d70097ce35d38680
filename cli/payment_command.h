#pragma once

#include <cstdio>
#include <optional>
#include <string>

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

// Writes the level payment to `out`; refusals, and terms with no payment,
// to `errors`. The exit status: 0, 1 for no payment, 2 for a refusal.
int runPaymentCommand(const PaymentOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace qx
