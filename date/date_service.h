#pragma once

#include <string>
#include <string_view>

namespace qx {

// The suite's date, as ten characters MM-DD-YYYY.
class DateService {
 public:
  virtual ~DateService() = default;
  virtual std::string today() = 0;
  // False, and the date unchanged, when `date` is not a real calendar date.
  virtual bool setToday(std::string_view date) = 0;
};

}  // namespace qx
