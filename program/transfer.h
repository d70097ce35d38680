#pragma once

#include <string>
#include <string_view>

namespace qx {

// Where control goes when a program is done: to the program named, or back
// to the operating system.
struct Transfer {
  std::string program;  // empty when the run ends

  static Transfer handOver(std::string_view name) { return Transfer{std::string(name)}; }
  static Transfer endRun() { return Transfer{}; }
  bool endsRun() const { return program.empty(); }
};

}  // namespace qx
