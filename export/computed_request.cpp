#include "export/computed_request.h"

#include "printout/schedule_printout.h"

namespace qx {

ComputedLoan computeRequest(const LoanRequest& request) {
  const LevelPaymentRule& rule = printoutProfileOf(request.terms.kind).levelPayment;
  return withArithmetic(request.arithmetic, [&]<class A>() -> ComputedLoan {
    // Made in place: new of the returned value copies no table.
    return std::unique_ptr<const ComputedLoanOf<A>>(new ComputedLoanOf<A>(computeLoan<A>(request.terms, rule)));
  });
}

}  // namespace qx
