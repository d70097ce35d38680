#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "status/result.h"

namespace qx {

// How a run computes its figures: as the office machine did, in single
// precision (the default), or in whole cents as a lender does.
enum class Arithmetic { single, exact };

// The setting that chooses it for the whole suite, and the option of the
// command that wins over it.
inline constexpr std::string_view kArithmeticSetting = "QUORVALEX_ARITHMETIC";

// "single" or "exact"; nothing for any other name.
std::optional<Arithmetic> arithmeticNamed(std::string_view name);
std::string_view nameOf(Arithmetic arithmetic);
// What the printout journal records of it: nothing for single precision,
// so that the office's lines keep their form; "exact arithmetic" otherwise.
std::string_view journalNameOf(Arithmetic arithmetic);

// The choice of the setting's value: unset or empty is `whenUnset` (the six
// programs compute as the office machine did, what lies beyond them as a
// lender does). A failure for a value that names neither, whose reason is
// the one line that says so ("QUORVALEX_ARITHMETIC=fast: must be single or
// exact").
Result<Arithmetic> arithmeticOfSetting(const char* value, Arithmetic whenUnset = Arithmetic::single);

}  // namespace qx
