#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "schedule/arithmetics.h"

namespace qx {

// The answers of the payment calculator.
struct PaymentTerms {
  float amount = 0;
  float rate = 0;
  float years = 0;
  float paymentsPerYear = 0;
  // The same answers as typed, exactly, for exact arithmetic.
  struct Typed {
    Decimal amount;
    Decimal rate;
    Decimal years;
    Decimal paymentsPerYear;
  } typed;
};

// Keeps `reply`, the accepted text of `answer`, as its exact decimal.
void recordTypedAnswer(PaymentTerms& terms, float PaymentTerms::*answer, std::string_view reply);

// The answers as one arithmetic shows them.
template <class A>
struct PaymentFigures {
  typename A::Money amount{};
  typename A::Rate rate{};
  typename A::Rate years{};
  typename A::Rate paymentsPerYear{};
};
PaymentFigures<SinglePrecision> figuresOf(const PaymentTerms& terms, SinglePrecision);
PaymentFigures<ExactCents> figuresOf(const PaymentTerms& terms, ExactCents);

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
std::optional<float> levelPayment(const PaymentTerms& terms, SinglePrecision);
// The same in exact arithmetic, to the nearest cent, halves up.
std::optional<Cents> levelPayment(const PaymentTerms& terms, ExactCents);

}  // namespace qx
