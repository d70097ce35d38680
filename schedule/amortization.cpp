#include "schedule/amortization.h"

#include <algorithm>
#include <cmath>

#include "arithmetic/single_math.h"

namespace qx {
namespace {

// floor(x * 100 + addend) / 100. A value whose hundredfold leaves the float
// range has no cents to round; it is returned as it is.
float roundWithAddend(float x, float addend) {
  float hundredfold = x * 100.0f;
  if (!std::isfinite(hundredfold)) return x;
  return floorSingle(hundredfold + addend) / 100.0f;
}

template <class A>
constexpr int kRowsOf = A::kind == Arithmetic::exact ? kMostPayments : maxPayments;

// Payment numbers are paymentCount rounded; terms beyond forty years are
// taken as forty, so the arrays always have room.
template <class A = SinglePrecision>
int paymentNumber(float count) {
  return std::clamp(static_cast<int>(roundToInt16(count)), 0, kRowsOf<A>);
}

float cappedPaymentCount(float years) {
  float count = years * 12.0f;
  return count > static_cast<float>(maxPayments) ? static_cast<float>(maxPayments) : count;
}

// The part of the last payment's extra that the balance still needed after
// its regular principal: none when that principal alone repays it.
template <class Money>
Money extraStillNeeded(Money offered, Money shortOf) {
  if (!(Money{} < shortOf)) return Money{};
  return shortOf < offered ? shortOf : offered;
}

// The office machine's columns are in place; a lender's are made for the
// term's payments, and hold forty years of months at least, as the office
// machine's do.
void sizeColumns(AmortizationTable&, int) {}
void sizeColumns(ExactAmortizationTable& table, int payments) {
  const size_t rows = static_cast<size_t>(std::max(payments, maxPayments)) + 1;
  for (std::vector<Cents>* column : {&table.principal, &table.interest, &table.balance, &table.extra}) {
    column->assign(rows, Cents{});
  }
}

thread_local long tablesBuilt = 0;

// A plain table's payment: the level one throughout.
template <class A>
struct LevelPayments {
  using Money = typename A::Money;
  Money level;

  void setFor(int /*k*/, Money /*balance*/, AmortizationTableOf<A>& /*table*/) {}
  Money scheduled(Money /*interest*/) const { return level; }
  void paid(int /*k*/, Money /*scheduled*/, Money /*interest*/, AmortizationTableOf<A>& /*table*/) {}
};

// The payments of a loan that changes, set along its plan as the table is
// built: the rate of each step, interest alone for its first payments, a
// payment set again at a change or after a recast.
class ChangingPayments {
 public:
  explicit ChangingPayments(const ChangingPlan& plan) : plan_(plan) {}

  void setFor(int k, Cents balance, ExactAmortizationTable& table) {
    if (k == setAt_) return;  // the last payment asks again
    setAt_ = k;
    bool reset = k == 1 || k == plan_.interestOnly + 1 || recastDue(k - 1);
    for (; step_ + 1 < plan_.rates.size() && plan_.rates[step_ + 1].fromPayment <= k; ++step_) {
      const RateStep& next = plan_.rates[step_ + 1];
      reset = reset || (next.change && (!(next.rate == plan_.rates[step_].rate) || extraSinceSet_));
    }
    table.monthlyRate = ExactMonthlyRate{plan_.rates[step_].rate, plan_.calendar.perYear()};
    if (reset && k > plan_.interestOnly) {
      payment_ = paymentAt(k, balance, table.monthlyRate);
      extraSinceSet_ = false;
    }
  }

  Cents scheduled(Cents interest) const { return setAt_ <= plan_.interestOnly ? interest : payment_; }

  void paid(int k, Cents scheduled, Cents interest, ExactAmortizationTable& table) {
    if (scheduled < interest) {
      if (table.shortPayments++ == 0) table.firstShortPayment = k;
    }
    if (!plan_.extras.empty() && plan_.extras[static_cast<size_t>(k)] != Cents{}) extraSinceSet_ = true;
    // The rates are compared only where a step begins: within one they are the same.
    const Decimal& rate = table.monthlyRate.annual;
    const bool newStep = step_ != recordedStep_;
    recordedStep_ = step_;
    if (table.changes.empty() || table.changes.back().payment != scheduled ||
        (newStep && !(table.changes.back().rate == rate))) {
      table.changes.push_back(PaymentChange{.fromPayment = k, .rate = rate, .payment = scheduled});
    }
  }

 private:
  bool recastDue(int after) {
    while (recast_ < plan_.recastAfter.size() && plan_.recastAfter[recast_] < after) ++recast_;
    return recast_ < plan_.recastAfter.size() && plan_.recastAfter[recast_] == after;
  }

  Cents paymentAt(int k, Cents balance, ExactMonthlyRate rate) const {
    if (plan_.keptPayment) return *plan_.keptPayment;
    std::optional<Cents> payment;
    if (plan_.paymentRate) {
      payment = exactLevelPayment(balance, *plan_.paymentRate, Decimal::whole(12),
                                  Decimal::whole(plan_.amortizedMonths - (k - 1)));
    } else if (plan_.halfMonthly) {
      payment = exactLevelPayment(balance, rate.annual, Decimal::whole(12),
                                  Decimal::whole(plan_.amortizedMonths - plan_.calendar.monthsTo(k)));
      if (payment) payment = Cents{static_cast<int64_t>(roundedQuotient(payment->value, 2))};
    } else {
      payment = exactLevelPayment(balance, rate.annual, Decimal::whole(rate.periodsPerYear),
                                  Decimal::whole(plan_.payments - (k - 1)));
    }
    // No payments left to spread it over: the balance is due.
    return payment.value_or(balance);
  }

  const ChangingPlan& plan_;
  size_t step_ = 0;
  size_t recordedStep_ = 0;
  size_t recast_ = 0;
  int setAt_ = 0;
  Cents payment_{};
  bool extraSinceSet_ = false;
};

// Extras given in advance, indexed like the table; the balance left makes
// no difference to them.
template <class Money>
Money extraFor(const Money* extras, int k, Money /*remaining*/) {
  return extras[k];
}
Cents extraFor(const ExtraPrincipal* extras, int k, Cents remaining) { return extras->extraFor(k, remaining); }

// `extras`, when given, tell each payment's extra principal from the
// balance its scheduled principal leaves.
template <class A, class Payments, class Extras>
AmortizationTableOf<A> buildTable(typename A::Money amount, typename A::MonthlyRate rate, float paymentCount,
                                  Payments& payments, const Extras* extras) {
  using Money = typename A::Money;
  ++tablesBuilt;
  AmortizationTableOf<A> table;
  table.monthlyRate = rate;
  table.paymentCount = paymentCount;
  const int last = lastPaymentNumber(table);
  if (last < 1) return table;
  sizeColumns(table, last);
  Money balance = amount;
  int k = 1;
  for (; k < last; ++k) {
    payments.setFor(k, balance, table);
    const Money interest = interestFor(balance, table.monthlyRate);
    const Money scheduled = payments.scheduled(interest);
    Money principal = scheduled - interest;
    const Money extra = extras != nullptr ? extraFor(extras, k, balance - principal) : Money{};
    if (extras != nullptr) principal = principal + extra;
    if (repaysBalance(principal, balance)) break;
    table.interest[k] = interest;
    table.principal[k] = principal;
    table.balance[k] = balance - principal;
    if (extras != nullptr) table.extra[k] = extra;
    payments.paid(k, scheduled, interest, table);
    if (k == 1) table.levelPayment = scheduled;
    balance = table.balance[k];
  }
  if (k < last) table.paymentCount = static_cast<float>(k);
  // The last payment repays exactly what is still owed, whatever the
  // rounding of the earlier interest left over.
  payments.setFor(k, balance, table);
  const Money lastInterest = interestFor(balance, table.monthlyRate);
  if (k == 1) table.levelPayment = payments.scheduled(lastInterest);
  table.finalPayment = lastInterest + balance;
  table.principal[k] = balance;
  table.balance[k] = Money{};
  table.interest[k] = lastInterest;
  if (extras != nullptr) {
    const Money shortOf = balance - (payments.scheduled(lastInterest) - lastInterest);
    table.extra[k] = extraStillNeeded(extraFor(extras, k, shortOf), shortOf);
  }
  return table;
}

template <class A, class Extras>
AmortizationTableOf<A> buildLevelTable(typename A::Money amount, typename A::Rate annualRate, float years,
                                       typename A::Money levelPayment, const Extras* extras) {
  LevelPayments<A> payments{levelPayment};
  AmortizationTableOf<A> table =
      buildTable<A>(amount, monthlyRateOf(annualRate), cappedPaymentCount(years), payments, extras);
  table.levelPayment = levelPayment;
  return table;
}

}  // namespace

float roundToCent(float x) { return roundWithAddend(x, 0.5f); }

float roundUpToCent(float x, float addend) { return roundWithAddend(x, addend); }

float computeLevelPayment(float amount, float annualRate, float years, float addend) {
  float i = annualRate / 12.0f;
  float n = cappedPaymentCount(years);
  if (paymentNumber(n) < 1) return 0;  // no payment to make
  float growth = 1.0f + i;
  // At a rate of -12 or below the power has no real value.
  if (!(growth > 0)) return 0;
  float divisor = 1.0f - powerSingle(growth, -n);
  // A divisor of 0 means a rate too small to move 1 + i: no interest at all.
  float p = divisor == 0 ? amount / n : (i / divisor) * amount;
  return roundUpToCent(p, addend);
}

std::optional<Cents> computeExactLevelPayment(Cents amount, Decimal annualRate, float years) {
  const int payments = paymentsOver(years);
  if (payments < 1) return std::nullopt;
  return exactLevelPayment(amount, annualRate, Decimal::whole(12), Decimal::whole(payments));
}

long amortizationTablesBuilt() { return tablesBuilt; }

int paymentsOver(float years) { return paymentNumber(cappedPaymentCount(years)); }

AmortizationTable buildAmortizationTable(float amount, float annualRate, float years, float levelPayment) {
  return buildLevelTable<SinglePrecision>(amount, annualRate, years, levelPayment, static_cast<const float*>(nullptr));
}

ExactAmortizationTable buildAmortizationTable(Cents amount, Decimal annualRate, float years,
                                              Cents levelPayment, const ExtraPayments* extras) {
  return buildLevelTable<ExactCents>(amount, annualRate, years, levelPayment,
                                     extras != nullptr ? extras->data() : nullptr);
}

ExactAmortizationTable buildAmortizationTable(Cents amount, Decimal annualRate, float years,
                                              Cents levelPayment, const ExtraPrincipal& extras) {
  return buildLevelTable<ExactCents>(amount, annualRate, years, levelPayment, &extras);
}

ExactAmortizationTable buildChangingTable(Cents amount, const ChangingPlan& plan) {
  ChangingPayments payments(plan);
  const ExactMonthlyRate first{plan.rates.front().rate, plan.calendar.perYear()};
  return buildTable<ExactCents>(amount, first, static_cast<float>(plan.payments), payments,
                                plan.extras.empty() ? nullptr : plan.extras.data());
}

template <class A>
int lastPaymentNumber(const AmortizationTableOf<A>& table) {
  return paymentNumber<A>(table.paymentCount);
}

template int lastPaymentNumber(const AmortizationTable&);
template int lastPaymentNumber(const ExactAmortizationTable&);

}  // namespace qx
