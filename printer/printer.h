#pragma once

#include <string>
#include <string_view>

#include "text/line_writer.h"

namespace qx {

// The line printer: text lines with the screen's tab rules but no wrap, and
// form-feed lines. A destination that fails keeps its first reason.
class Printer : public LineWriter {
 public:
  // The form-feed character (code 12) with its line end.
  void formFeed();

  // Sends out whatever is still held and closes the destination. Returns the
  // reason the printout did not get through, or "" when it did.
  virtual std::string close() = 0;
  // The first failure seen so far, or "".
  virtual std::string failure() const = 0;
  // Names the printout, for destinations that keep a title (a PDF).
  virtual void setDocumentTitle(std::string_view /*title*/) {}
};

}  // namespace qx
