/*
 * Counts columns, fills the optional copy and hands text to the device through deliver(), which
 * opens it on first use and drops what comes after a failure or close(). The copy does not depend
 * on the device: it grows even when nothing is delivered.
 */
#include "printer/printer.h"

#include "text/utf8.h"

namespace qx {

void Printer::formFeed() {
  emit("\f");
  emitLineEnd();
  // Checked after both sends, so a page whose form feed failed is not counted.
  if (status_.isOk()) ++pagesPrinted_;
}

template <typename Send>
void Printer::deliver(Send send) {
  if (closed_ || !status_.isOk()) return;
  if (!opened_) {
    status_ = open();
    opened_ = status_.isOk();
    if (!opened_) return;
  }
  // status_ was ok on the way here, so overwriting it loses no earlier failure.
  status_ = send();
}

void Printer::emit(std::string_view plain) {
  // Columns, not bytes: the name rule of the headings counts what the paper shows.
  column_ += displayWidth(plain);
  if (kept_ != nullptr) kept_->append(plain);
  deliver([&] { return write(plain); });
}

void Printer::emitLineEnd() {
  column_ = 1;
  if (kept_ != nullptr) kept_->push_back('\n');
  deliver([&] { return writeLineEnd(); });
}

void Printer::printWholeLine(std::string_view plain) {
  if (kept_ != nullptr) {
    kept_->append(plain);
    kept_->push_back('\n');
  }
  deliver([&] { return write(plain); });
  column_ = 1;
  deliver([&] { return writeLineEnd(); });
}

Status Printer::close() {
  if (closed_) return status_;
  closed_ = true;
  if (opened_) status_.keepFirst(finish(status_.isOk()));
  return status_;
}

}  // namespace qx
