/*
 * Turns the choice of arithmetic into text and back: what nameOf writes, arithmeticNamed reads.
 */
#include "exact/arithmetic_choice.h"

#include <string>

namespace qx {

std::optional<Arithmetic> arithmeticNamed(std::string_view name) {
  if (name == "single") return Arithmetic::single;
  if (name == "exact") return Arithmetic::exact;
  return std::nullopt;
}

std::string_view nameOf(Arithmetic arithmetic) {
  return arithmetic == Arithmetic::exact ? "exact" : "single";
}

std::string_view journalNameOf(Arithmetic arithmetic) {
  return arithmetic == Arithmetic::exact ? "exact arithmetic" : "";
}

Result<Arithmetic> arithmeticOfSetting(const char* value, Arithmetic whenUnset) {
  if (value == nullptr || *value == '\0') return whenUnset;
  // The match is exact, case and blanks included: "Exact" ends in the failure below and does not
  // fall back to `whenUnset`.
  if (std::optional<Arithmetic> named = arithmeticNamed(value)) return *named;
  return Status::failure(std::string(kArithmeticSetting) + "=" + value + ": must be single or exact");
}

}  // namespace qx
