/*
 * Turns the words single and exact into an Arithmetic and back, and settles a run's choice, where
 * a given option decides alone and the setting counts only without one.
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
  // An enumerator added later would read as "single" here until given its own case.
  return arithmetic == Arithmetic::exact ? "exact" : "single";
}

std::string_view journalNameOf(Arithmetic arithmetic) {
  return arithmetic == Arithmetic::exact ? "exact arithmetic" : "";
}

std::optional<Arithmetic> arithmeticOfSetting(const char* value, std::string& refusal) {
  // Null is tested first, as both the dereference and arithmeticNamed need a real string.
  if (value == nullptr || *value == '\0') return Arithmetic::single;
  if (std::optional<Arithmetic> named = arithmeticNamed(value)) return named;
  refusal = std::string(kArithmeticSetting) + "=" + value + ": must be single or exact";
  return std::nullopt;
}

std::optional<Arithmetic> arithmeticOfCommand(const std::optional<std::string>& option, const char* setting,
                                              std::string& refusal) {
  // A present but empty option is refused below; it does not fall back to the setting.
  if (!option) return arithmeticOfSetting(setting, refusal);
  if (std::optional<Arithmetic> named = arithmeticNamed(*option)) return named;
  refusal = "--arithmetic " + *option + ": must be single or exact";
  return std::nullopt;
}

}  // namespace qx
