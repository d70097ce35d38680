#include "runtime/system_date.h"

#include <ctime>

namespace qx {
namespace {

class SystemDate : public DateService {
 public:
  std::string today() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%m-%d-%Y", &local);
    return text;
  }

  // The machine's clock is not ours to change yet.
  bool setToday(std::string_view) override { return false; }
};

}  // namespace

std::unique_ptr<DateService> openSystemDate() { return std::make_unique<SystemDate>(); }

}  // namespace qx
