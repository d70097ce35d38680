#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace qx {

// The answers of the payment calculator.
struct PaymentTerms {
  float amount = 0;
  float rate = 0;
  float years = 0;
  float paymentsPerYear = 0;
};

// One refusal of the calculator: the answer it guards, the test it applies,
// the message on the screen and the same in plain words.
struct PaymentCheck {
  float PaymentTerms::*answer = nullptr;
  bool (*accepts)(float value) = nullptr;
  std::string_view message;
  std::string_view plainReason;
};

// The calculator's checks: rate, term and payments per year; the amount has none.
extern const std::array<PaymentCheck, 3> kPaymentChecks;

// The check of `answer`, or nothing when the answer has none.
const PaymentCheck* paymentCheckOf(float PaymentTerms::*answer);

// The level payment, evaluated step by step in single precision. Nothing
// when the terms have none: a term of 0 or less, or a rate at or below minus
// the payments per year, where the power has no real value.
std::optional<float> levelPayment(const PaymentTerms& terms);

}  // namespace qx
