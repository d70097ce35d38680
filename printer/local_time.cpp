/*
 * Renders a time through a 64-byte buffer; text that does not fit comes back empty, since strftime
 * then returns 0.
 */
#include "printer/local_time.h"

namespace qx {

std::string localTimeText(std::time_t moment, const char* format) {
  std::tm local{};
  localtime_r(&moment, &local);
  char text[64];
  const size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace qx
