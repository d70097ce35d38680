#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "text/number_text.h"

namespace qx {

// The print items that the screen and the printer share. A tab character
// moves to the next of columns 9, 17, 25, ...; numbers print in free format
// or through a picture mask. Devices only say where characters land.
class LineWriter {
 public:
  virtual ~LineWriter() = default;

  void print(std::string_view text);
  // `plain` as it is: it holds no tab and no line end (what a writer that
  // forwards to another one has already taken apart).
  void printPlain(std::string_view plain) { emit(plain); }
  void printLine(std::string_view text = {});
  void printNumber(float value);
  void printNumber(int16_t value);
  void printNumber(Decimal value);
  void printNumber(Cents value) { printNumber(asDecimal(value)); }
  void printMasked(std::string_view mask, std::initializer_list<float> values);
  void printMaskedText(std::string_view mask, std::string_view text);
  // The same through a mask read once.
  void printMasked(const PictureMask& mask, std::initializer_list<float> values);
  void printMaskedText(const PictureMask& mask, std::string_view text);
  // Exact values through the same masks.
  void printMasked(const PictureMask& mask, std::initializer_list<Decimal> values);
  void printMasked(const PictureMask& mask, std::initializer_list<Cents> values);
  void printMasked(std::string_view mask, std::initializer_list<Decimal> values) {
    printMasked(PictureMask(mask), values);
  }
  void printMasked(std::string_view mask, std::initializer_list<Cents> values) {
    printMasked(PictureMask(mask), values);
  }
  // Blanks up to `column`; on the next line when the position is already past it.
  void tabTo(int column);
  void blanks(int count);
  void endLine();
  // Column, from 1, where the next character will land.
  int position() const { return column(); }

 protected:
  // `plain` holds no tab and no line end.
  virtual void emit(std::string_view plain) = 0;
  virtual void emitLineEnd() = 0;
  // Column, from 1, where the next character will land.
  virtual int column() const = 0;

 private:
  // Sends what the mask left in masked_.
  void sendMasked(const PictureMask& mask);

  // Room for the text of one masked item, kept from one to the next.
  std::string masked_;
};

}  // namespace qx
