#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printed/printed_programs.h"
#include "testing/virtual_runtime.h"

namespace qx {
namespace {

// The printout of QX002 for a 30-year loan, several pages, under `name`.
std::vector<std::string> printoutFor(const std::string& name) {
  VirtualRuntime devices;
  devices.console.type("\r" + name + "\r1 MAIN STREET\rTOWN\r.22\r100000\r.12\r30\r3\r1986\r1\r");
  runQX002(devices.runtime);
  return devices.printer.lines();
}

std::string replaced(std::string line, const std::string& from, const std::string& to) {
  for (size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size())) {
    line.replace(at, from.size(), to);
  }
  return line;
}

struct NameCase {
  std::string utf8;
  std::string ascii;  // as many characters
  bool dateOnNextLine;
};

// The continuation heading counts the name's columns: a name of 28 columns
// or more pushes date and PAGE to the next line, whatever its bytes.
TEST(PrintedNameColumns, Utf8NameMovesTheHeadingAsAnAsciiNameOfTheSameLength) {
  const std::vector<NameCase> cases = {
      {"JOS\xc3\x89 MAR\xc3\x8d" "A GARC\xc3\x8d" "A MU\xc3\x91OZ PE\xc3\x91", "JOSE MARIA GARCIA MUNOZ PEN", false},
      {"JOS\xc3\x89 MAR\xc3\x8d" "A GARC\xc3\x8d" "A MU\xc3\x91OZ PE\xc3\x91" "A", "JOSE MARIA GARCIA MUNOZ PENA", true},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.ascii);
    const std::vector<std::string> ascii = printoutFor(c.ascii);
    const std::vector<std::string> utf8 = printoutFor(c.utf8);
    ASSERT_EQ(utf8.size(), ascii.size());
    size_t headings = 0;
    for (size_t i = 0; i < ascii.size(); ++i) {
      EXPECT_EQ(replaced(utf8[i], c.utf8, c.ascii), ascii[i]) << "line " << i;
      if (utf8[i].starts_with("AMORTIZATION SCHEDULE FOR: ")) {
        ++headings;
        EXPECT_EQ(utf8[i].ends_with(c.utf8), c.dateOnNextLine) << utf8[i];
        if (c.dateOnNextLine) {
          ASSERT_LT(i + 1, utf8.size());
          EXPECT_EQ(utf8[i + 1].find_first_not_of(' '), 54u) << utf8[i + 1];
        }
      }
    }
    EXPECT_GE(headings, 2u);
  }
}

}  // namespace
}  // namespace qx
