#include "cli/row_text.h"

#include <gtest/gtest.h>

#include <string>

namespace qx {
namespace {

// Enough cells to fill the row buffer several times, with a long text in
// between: nothing lost or reordered at a flush. The expected text is the
// literal cells repeated.
TEST(RowText, CellsCrossingTheBufferComeOutInOrder) {
  std::string out = "head;";
  const std::string longText(1500, 'x');
  std::string expected = "head;";
  {
    RowText row(out);
    for (int i = 0; i < 400; ++i) {
      row.figure(1028.61f).character(',').integer(-i).character(',').integer(i * 3).character(',');
      row.whole(1985.0f).text("\r\n");
      expected += "1028.61," + std::to_string(-i) + "," + std::to_string(i * 3) + ",1985\r\n";
      if (i == 200) {
        row.text(longText);
        expected += longText;
      }
    }
    row.figure(Cents{-50025});
    expected += "-500.25";
  }
  EXPECT_EQ(out, expected);
}

// A kept figure is written anew when its value changes, and -0 is "0.00".
TEST(RowText, KeptFigureFollowsItsValue) {
  std::string out;
  {
    RowText row(out);
    KeptFigure<float> figure(2);
    for (float value : {1028.61f, 1028.61f, 5.05f, -0.0f, 0.0f, 1028.61f}) {
      figure.writeTo(row, value);
      row.character(' ');
    }
    KeptFigure<Cents> cents(2);
    for (int64_t value : {100, 100, -1}) {
      cents.writeTo(row, Cents{value});
      row.character(' ');
    }
  }
  EXPECT_EQ(out, "1028.61 1028.61 5.05 0.00 0.00 1028.61 1.00 1.00 -0.01 ");
}

}  // namespace
}  // namespace qx
