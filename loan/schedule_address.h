#pragma once

#include <string>

namespace qx {

// The three lines typed for the head of a schedule, printed as typed.
struct ScheduleAddress {
  std::string scheduleName;
  std::string streetAddress;
  std::string cityStateZip;
};

}  // namespace qx
