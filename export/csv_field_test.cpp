// A CSV's text cells as a spreadsheet reads them: never as a formula.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "export/schedule_writers.h"

namespace qx {
namespace {

TEST(CsvField, AFormulaIsWrittenAsTextAndQuotingStillHolds) {
  // The cells OWASP names as formula injection, and their neighbours that
  // are plain text or numbers.
  struct Case {
    std::string text, written;
  };
  const std::vector<Case> cases = {
      {"=cmd|' /C calc'!A0", "'=cmd|' /C calc'!A0"},
      {"+SUM(1+1)", "'+SUM(1+1)"},
      {"@A1", "'@A1"},
      {"\tA1", "'\tA1"},
      {"\rA1", "\"'\rA1\""},
      {"-A1", "'-A1"},
      {"=1,2", "\"'=1,2\""},
      {"-5", "-5"},
      {"-", "-"},
      {"A-1", "A-1"},
      {"17", "17"},
      {"SMITH, JOHN", "\"SMITH, JOHN\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(csvField(c.text), c.written) << c.text;
}

}  // namespace
}  // namespace qx
