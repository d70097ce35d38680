#include "export/row_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

// Enough cells to fill the row buffer several times, with a long text in
// between: nothing lost or reordered at a flush, whether the row goes to a
// text or to an output. The expected text is the literal cells repeated.
TEST(RowText, CellsCrossingTheBufferComeOutInOrder) {
  const std::string longText(1500, 'x');
  std::string expected = "head;";
  const auto writeCells = [&](RowText& row) {
    for (int i = 0; i < 400; ++i) {
      row.figure(1028.61f).character(',').text(std::to_string(-i)).character(',').text(std::to_string(i * 3));
      row.character(',');
      row.whole(1985.0f).text("\r\n");
      if (i == 200) row.text(longText);
    }
    row.figure(Cents{-50025});
  };
  for (int i = 0; i < 400; ++i) {
    expected += "1028.61," + std::to_string(-i) + "," + std::to_string(i * 3) + ",1985\r\n";
    if (i == 200) expected += longText;
  }
  expected += "-500.25";

  std::string text = "head;";
  {
    RowText row(text);
    writeCells(row);
  }
  EXPECT_EQ(text, expected);

  StringOutput output;
  output.write("head;");
  {
    RowText row(output);
    writeCells(row);
  }
  EXPECT_EQ(output.bytes(), expected);
}

// Cells written in place through room() and placed(), between cells of
// the other kinds: in order, each as the inline writers write it.
TEST(RowText, CellsWrittenInPlaceKeepTheirOrder) {
  std::string text;
  {
    RowText row(text);
    for (int i = 0; i < 300; ++i) {
      row.character('<');
      char* p = row.room(3 * kPlainDecimalRoom);
      p = writeWholeNumber(p, static_cast<uint64_t>(i));
      *p++ = ';';
      p = writeFigure(p, Cents{i * 101});
      row.placed(p).character('>');
    }
  }
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    // i * 101 cents: i dollars and i cents, i below 100, written by hand.
    const int cents = i * 101;
    const std::string places = std::to_string(cents % 100);
    expected += "<" + std::to_string(i) + ";" + std::to_string(cents / 100) + "." +
                (places.size() == 1 ? "0" + places : places) + ">";
  }
  EXPECT_EQ(text, expected);
}

// A kept figure is written anew when its value changes, and -0 is "0.00".
TEST(RowText, KeptFigureFollowsItsValue) {
  std::string out;
  {
    RowText row(out);
    KeptFigure<float> figure(2);
    for (float value : {1028.61f, 1028.61f, 5.05f, -0.0f, 0.0f, 1028.61f}) {
      row.placed(figure.writeAt(row.room(kPlainDecimalRoom), value));
      row.character(' ');
    }
    KeptFigure<Cents> cents(2);
    for (int64_t value : {100, 100, -1}) {
      row.placed(cents.writeAt(row.room(kPlainDecimalRoom), Cents{value}));
      row.character(' ');
    }
  }
  EXPECT_EQ(out, "1028.61 1028.61 5.05 0.00 0.00 1028.61 1.00 1.00 -0.01 ");
}

}  // namespace
}  // namespace qx
