/*
 * Turns an errno value into a failure's reason and prints a status as "ok" or that reason.
 */
#include "status/status.h"

#include <cstring>
#include <ostream>

namespace qx {

Status Status::systemFailure(std::string_view what, std::string_view name, int error) {
  return failure(std::string(what) + " " + std::string(name) + ": " + std::strerror(error));
}

std::ostream& operator<<(std::ostream& out, const Status& status) {
  return out << (status.isOk() ? "ok" : status.reason());
}

}  // namespace qx
