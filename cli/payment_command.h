#pragma once

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "export/payment_answer.h"

namespace qx {

// One option of `quorvalex payment`, for its parser and its help: the
// calculator's fields, then the output's.
struct PaymentOptionRow {
  std::string_view name;         // without dashes
  std::string_view description;  // the command's help
  std::string_view valueName;    // the kind of value the help names ("DOLLARS")
  std::string_view helpGroup;
  std::optional<std::string>& (*text)(PaymentOptions&) = nullptr;
};

std::span<const PaymentOptionRow> paymentOptionTable();

// Writes the level payment to `out`; refusals, and terms with no payment,
// to `errors`. The exit status: 0, 1 for no payment, 2 for a refusal.
int runPaymentCommand(const PaymentOptions& options, std::FILE* out, std::FILE* errors);

}  // namespace qx
