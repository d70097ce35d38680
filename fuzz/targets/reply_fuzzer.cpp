// The reply parser: any typed text gives one finite number or nothing, and
// the single and the whole-number parser agree on what a number is.
#include <cmath>
#include <string_view>

#include "fuzz/program_run.h"
#include "text/number_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view reply(reinterpret_cast<const char*>(data), size);
  std::optional<float> single = qx::parseSingleReply(reply);
  std::optional<int16_t> whole = qx::parseInt16Reply(reply);
  qx::failWhen(single && !std::isfinite(*single), "non-finite reply value", reply);
  // Every number the whole-number parser takes is a float too.
  qx::failWhen(whole && !single, "whole number refused as a number", reply);
  if (single && std::fabs(*single) <= 32000.0f) {
    qx::failWhen(!whole, "small number refused as a whole number", reply);
    // The float itself rounds by up to half a unit of its last place.
    float slack = 0.5f + std::fabs(*single) * 1e-6f;
    qx::failWhen(std::fabs(*whole - *single) > slack, "whole number not the nearest", reply);
  }
  return 0;
}
