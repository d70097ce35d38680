#include "printer/printer.h"

namespace qx {

void Printer::formFeed() {
  emit("\f");
  emitLineEnd();
}

}  // namespace qx
