/*
 * Turns text, numbers and masks into calls of emit and emitLineEnd, replacing tabs with blanks on
 * the way. Text that may hold a tab goes through print, while plain numbers go straight to emit.
 * The PictureMask forms build their text in masked_, one buffer used again by each call.
 */
#include "text/line_writer.h"

#include <string>

#include "text/number_text.h"

namespace qx {

void LineWriter::print(std::string_view text) {
  while (!text.empty()) {
    size_t tab = text.find('\t');
    emit(text.substr(0, tab));
    if (tab == std::string_view::npos) return;
    // Tab stops are columns 1, 9, 17 and so on: from column 8 one blank, from column 9 eight.
    blanks(8 - (column() - 1) % 8);
    text.remove_prefix(tab + 1);
  }
}

void LineWriter::printLine(std::string_view text) {
  print(text);
  endLine();
}

void LineWriter::printNumber(float value) { emit(freeFormat(value)); }

void LineWriter::printNumber(int16_t value) { emit(freeFormat(value)); }

void LineWriter::printMasked(std::string_view mask, std::initializer_list<float> values) {
  print(formatMasked(mask, values));
}

void LineWriter::printMaskedText(std::string_view mask, std::string_view text) {
  print(formatMaskedText(mask, text));
}

void LineWriter::printNumber(Decimal value) { emit(freeFormat(value)); }

void LineWriter::printMasked(const PictureMask& mask, std::initializer_list<float> values) {
  masked_.clear();
  mask.append(masked_, values);
  sendMasked(mask);
}

void LineWriter::printMasked(const PictureMask& mask, std::initializer_list<Decimal> values) {
  masked_.clear();
  mask.append(masked_, values);
  sendMasked(mask);
}

void LineWriter::printMasked(const PictureMask& mask, std::initializer_list<Cents> values) {
  masked_.clear();
  mask.append(masked_, values);
  sendMasked(mask);
}

void LineWriter::sendMasked(const PictureMask& mask) {
  // Figures hold no tab: only the mask's own text can.
  if (mask.holdsTab()) {
    print(masked_);
  } else {
    emit(masked_);
  }
}

void LineWriter::printMaskedText(const PictureMask& mask, std::string_view text) {
  // The text may bring a tab of its own, so print is used whatever the mask holds.
  masked_.clear();
  mask.appendText(masked_, text);
  print(masked_);
}

void LineWriter::tabTo(int target) {
  // Already past the target, it continues on the next line: from column 30, tabTo(5) ends the line
  // and writes four blanks.
  if (column() > target) endLine();
  blanks(target - column());
}

void LineWriter::blanks(int count) {
  // A negative count would become a huge string length.
  if (count > 0) emit(std::string(count, ' '));
}

void LineWriter::endLine() { emitLineEnd(); }

}  // namespace qx
