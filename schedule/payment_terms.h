#pragma once

#include <optional>

#include "schedule/arithmetics.h"

namespace qx {

// The answers of the payment calculator, kept as typed (the exact decimal).
struct PaymentTerms {
  Decimal amount;
  Decimal rate;
  Decimal years;
  Decimal paymentsPerYear;
};

// The answers as one arithmetic computes with them: the nearest floats, or
// the amount to the cent and the rest exactly.
template <class A>
struct PaymentFigures {
  typename A::Money amount{};
  typename A::Rate rate{};
  typename A::Rate years{};
  typename A::Rate paymentsPerYear{};
};
PaymentFigures<SinglePrecision> figuresOf(const PaymentTerms& terms, SinglePrecision);
PaymentFigures<ExactCents> figuresOf(const PaymentTerms& terms, ExactCents);

// The level payment, evaluated step by step in single precision. Nothing
// when the terms have none: a term of 0 or less, or a rate at or below minus
// the payments per year, where the power has no real value.
std::optional<float> levelPayment(const PaymentTerms& terms);
std::optional<float> levelPayment(const PaymentTerms& terms, SinglePrecision);
// The same in exact arithmetic, to the nearest cent, halves up.
std::optional<Cents> levelPayment(const PaymentTerms& terms, ExactCents);

}  // namespace qx
