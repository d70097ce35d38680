#pragma once

#include "exact/cents.h"
#include "schedule/prepayment.h"
#include "schedule/scenario.h"

namespace qx {

// What each payment of an exact table pays beyond its scheduled principal,
// decided as the table is built: the extra a scenario gives that payment in
// advance, then what the prepayment speed takes of the balance still left
// after both. The one hook the engine asks. It refers to `given`, which must
// outlive it.
struct ExtraPrincipal {
  const ExtraPayments& given;
  SpeedPrepayment prepayment;

  // Payment `k`'s extra, told the balance its scheduled principal leaves.
  Cents extraFor(int k, Cents remaining) const {
    const Cents offered = given[static_cast<size_t>(k)];
    return offered + prepayment.prepaidOf(k, remaining - offered);
  }
};

}  // namespace qx
