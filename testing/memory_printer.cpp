/*
 * Joins the finished lines and any pending text, which gets no newline until its line ends.
 */
#include "testing/memory_printer.h"

namespace qx {

std::string MemoryPrinter::text() const {
  std::string all;
  for (const std::string& line : lines_) all += line + "\n";
  return all + pending_;
}

Status MemoryPrinter::writeLineEnd() {
  lines_.push_back(pending_);
  pending_.clear();
  return Status::ok();
}

}  // namespace qx
