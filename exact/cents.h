#pragma once

#include <compare>
#include <optional>
#include <cstdint>

#include "exact/decimal.h"

namespace qx {

// Money as whole cents, as a lender keeps it. Amounts and payments stay
// under ten billion dollars; a balance that a payment below its interest
// lets grow past the 64-bit range stays at the range's end instead of
// wrapping.
struct Cents {
  int64_t value = 0;

  static Cents of(int64_t cents) { return Cents{cents}; }
  friend Cents operator+(Cents a, Cents b);
  friend Cents operator-(Cents a, Cents b);
  Cents& operator+=(Cents other) { return *this = *this + other; }
  friend auto operator<=>(Cents a, Cents b) = default;
  friend bool operator==(Cents a, Cents b) = default;
};

// The value as a decimal of two places, for the text of numbers.
inline Decimal asDecimal(Cents money) { return Decimal{money.value, 2}; }

// A decimal taken to the nearest cent, halves up.
Cents toCents(Decimal value);

// A count of cents computed in quadruple precision taken to the nearest
// cent, halves up; nothing for a value that is not finite or lies beyond
// the range of Cents.
std::optional<Cents> nearestCent(__float128 cents);

// money x factor / divisor to the nearest cent, halves up: a month's
// interest is roundedProduct(balance, annual rate, 12), a year's tax
// saving roundedProduct(interest, tax rate, 1). The divisor is above 0.
Cents roundedProduct(Cents money, Decimal factor, int divisor);

// The level payment of `amount` over `periods` payments at `annualRate`
// paid `perYear` times a year: amount x i / (1 - (1 + i)^-n) with
// i = annualRate / perYear (perYear above 0), in quadruple precision (over 30 significant
// digits), to the nearest cent, halves up. No interest at all: the amount
// over n. Nothing when there is no such payment: n of 0 or less, or
// 1 + i of 0 or less.
std::optional<Cents> exactLevelPayment(Cents amount, Decimal annualRate, Decimal perYear, Decimal periods);

}  // namespace qx
