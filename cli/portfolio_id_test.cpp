// A portfolio's ids: the key of each loan of the output, refused when it
// holds what a terminal or a spreadsheet would act on, and compared as it
// reads.
#include <gtest/gtest.h>

#include <string>

#include "testing/command_run.h"
#include "testing/scratch_folder.h"

namespace qx {
namespace {

const std::string kTerms = ",10000,.06,1,1,2027\n";

TEST(PortfolioIds, InvisibleOrControlCharactersAreRefusedAndIdsCompareComposed) {
  ScratchFolder folder;
  const std::string loans = std::string("id,amount,rate,years,first-month,first-year\n") +  //
                            "A1" + kTerms +                                                 // row 1
                            "\xEF\xBB\xBF" "A1" + kTerms +                                  // U+FEFF A1
                            "A1\xE2\x80\x8B" + kTerms +                                     // A1 U+200B
                            "\x1B]0;owned\x07" + kTerms +                                   // retitles a terminal
                            "E\xCC\x81" + kTerms +                                          // E and a combining acute
                            "\xC3\x89" + kTerms;                                            // the composed É
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan"}, loans);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err,
            "quorvalex: row 2: id: must not hold an invisible character (U+FEFF)\n"
            "quorvalex: row 3: id: must not hold an invisible character (U+200B)\n"
            "quorvalex: row 4: id: must not hold a control character (U+001B)\n"
            "quorvalex: row 6: id \xC3\x89 repeats row 5\n");
  // Two loans written: A1 and É, in its composed form.
  EXPECT_NE(run.out.find("\r\nA1,12,"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\r\n\xC3\x89,12,"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("E\xCC\x81"), std::string::npos);
}

TEST(PortfolioIds, AnIdASpreadsheetWouldRunIsWrittenAsText) {
  ScratchFolder folder;
  const std::string loans = std::string("id,amount,rate,years,first-month,first-year\n") + "=cmd|' /C calc'!A0" +
                            kTerms + "+SUM(1+1)" + kTerms + "@A1" + kTerms + "-5" + kTerms;
  const CommandRun run = runCommand(folder.path(), {"schedule", "--loans", "-", "--format", "csv", "--by-loan"}, loans);
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  for (const char* written : {"\r\n'=cmd|' /C calc'!A0,12,", "\r\n'+SUM(1+1),12,", "\r\n'@A1,12,", "\r\n-5,12,"}) {
    EXPECT_NE(run.out.find(written), std::string::npos) << written << "\n" << run.out;
  }
}

}  // namespace
}  // namespace qx
