#pragma once

#include <array>

namespace qx {

// Forty years of monthly payments.
constexpr int maxPayments = 480;

// The addends that round a computed level payment up to the cent.
constexpr float kStandardRoundUpAddend = 0.99f;
constexpr float kBalloonPrinterRoundUpAddend = 0.89999986f;

// Payment k's principal, interest and balance stand at index k (1 to N);
// index 0 and the entries above N stay 0.
struct AmortizationTable {
  float monthlyRate = 0;
  float paymentCount = 0;  // years x 12, not rounded; at most maxPayments
  float levelPayment = 0;
  float finalPayment = 0;
  std::array<float, maxPayments + 1> principal{};
  std::array<float, maxPayments + 1> interest{};
  std::array<float, maxPayments + 1> balance{};
};

// floor(x * 100 + 0.5) / 100: halves go up, towards plus infinity.
float roundToCent(float x);
// floor(x * 100 + addend) / 100.
float roundUpToCent(float x, float addend);
// The level monthly payment, rounded up to the cent with `addend`.
float computeLevelPayment(float amount, float annualRate, float years, float addend);
AmortizationTable buildAmortizationTable(float amount, float annualRate, float years,
                                         float levelPayment);
// The number of the table's last payment: paymentCount rounded, 0 for an
// empty table, never above maxPayments.
int lastPaymentNumber(const AmortizationTable& table);

}  // namespace qx
