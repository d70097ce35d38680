#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "export/byte_output.h"
#include "exact/cents.h"
#include "text/figure_digits.h"
#include "text/number_text.h"

namespace qx {

// The rows of an export put together in a buffer of its own and appended to
// their text, or written to their output, in large pieces: a schedule row
// is many short cells, and an append to a string per cell costs more than
// the cell's digits. What it holds goes out when the buffer fills, at
// flush(), and at the end of its life; the text or output must outlive it
// and is not to be touched meanwhile.
class RowText {
 public:
  static constexpr size_t kBlock = 16;

  explicit RowText(std::string& out) : text_(&out) {}
  explicit RowText(ByteOutput& out) : output_(&out) {}
  ~RowText() { flush(); }
  RowText(const RowText&) = delete;
  RowText& operator=(const RowText&) = delete;

  [[gnu::always_inline]] RowText& text(std::string_view text) {
    if (text.size() > kRoom / 2) {
      flush();
      send(text);
      return *this;
    }
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
    return *this;
  }
  // `size` bytes of `text`, which may be read for kBlock bytes whatever
  // `size` is: a short text moved as one fixed-size piece.
  [[gnu::always_inline]] RowText& block(const char* text, size_t size) {
    if (size > kBlock) return this->text({text, size});
    std::memcpy(room(kBlock), text, kBlock);
    used_ += size;
    return *this;
  }
  RowText& character(char c) {
    *room(1) = c;
    ++used_;
    return *this;
  }
  // A figure with two places ("1028.61"), or a whole number ("1985"), as
  // figure_text.h writes them.
  RowText& figure(float value) { return placed(writeFigure(room(kPlainDecimalRoom), value)); }
  RowText& figure(Cents value) { return placed(writeFigure(room(kPlainDecimalRoom), value)); }
  RowText& whole(float value) { return placed(writeWholeFigure(room(kPlainDecimalRoom), value)); }

  // What is held goes to the text.
  void flush() {
    if (used_ == 0) return;
    send({bytes_, used_});
    used_ = 0;
  }

  // A row written in place, through a pointer of the caller's (the figure
  // writers of text/figure_digits.h): room(size) is where up to `size` more
  // bytes go, `size` at most kRoom / 2, and placed(end) takes those written,
  // up to `end`.
  [[gnu::always_inline]] char* room(size_t size) {
    if (kRoom - used_ < size) flush();
    return bytes_ + used_;
  }
  [[gnu::always_inline]] RowText& placed(const char* end) {
    used_ = static_cast<size_t>(end - bytes_);
    return *this;
  }

 private:
  static constexpr size_t kRoom = 2048;

  void send(std::string_view bytes) {
    if (text_ != nullptr) {
      text_->append(bytes);
    } else {
      output_->write(bytes);
    }
  }

  std::string* text_ = nullptr;
  ByteOutput* output_ = nullptr;
  size_t used_ = 0;
  char bytes_[kRoom];
};

// A figure that stays the same from row to row, such as the level payment
// or the calendar year: its text is made once and written again while the
// value does not change.
template <class Value>
class KeptFigure {
 public:
  explicit KeptFigure(int places) : places_(places) {}

  // The text at `at`, which has room for kPlainDecimalRoom bytes; returns its end.
  char* writeAt(char* at, Value value) {
    if (!known_ || !same(value, value_)) [[unlikely]] {
      size_ = static_cast<size_t>(writePlainDecimal(text_, value, places_) - text_);
      value_ = value;
      known_ = true;
    }
    // A short text moved as one fixed-size piece.
    if (size_ <= RowText::kBlock) {
      std::memcpy(at, text_, RowText::kBlock);
    } else {
      std::memcpy(at, text_, size_);
    }
    return at + size_;
  }

 private:
  // Bit for bit: -0 and 0 are written alike, but a NaN equals nothing.
  static bool same(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }
  static bool same(Cents a, Cents b) { return a == b; }

  int places_;
  bool known_ = false;
  Value value_{};
  size_t size_ = 0;
  char text_[kPlainDecimalRoom];
};

}  // namespace qx
