/*
 * Joins a refusal into one message: prefix "--", field "rate", nothing given, reason "required"
 * yields "--rate: required".
 */
#include "loan/refusal.h"

#include "text/utf8.h"

namespace qx {

std::string Refusal::text(std::string_view fieldPrefix) const {
  if (field.empty()) return reason;
  std::string line(fieldPrefix);
  line += field;
  if (!given.empty()) line += " " + shownInMessage(given);
  return line + ": " + reason;
}

}  // namespace qx
