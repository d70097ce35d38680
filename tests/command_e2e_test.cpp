// The quorvalex command at a terminal: without arguments it is the menu; a
// PDF is not sent to the screen.
#include <gtest/gtest.h>

#include "tests/pty_session.h"

namespace qx::e2e {
namespace {

class CommandE2eTest : public ::testing::Test {
 protected:
  ScratchFolder folder_;
  ScopedSetting state_{"QUORVALEX_STATE_DIR", folder_.path()};
};

TEST_F(CommandE2eTest, WithoutArgumentsItIsTheMenu) {
  PtySession session({programPath("quorvalex")}, folder_.path());
  ASSERT_TRUE(session.waitForText("Conventional Mortgage to Screen")) << session.screen().dump();
  EXPECT_EQ(session.runningProgram(), "QX000");
}

TEST_F(CommandE2eTest, PdfIsNotWrittenToATerminal) {
  PtySession session({programPath("quorvalex"), "schedule", "--amount", "1000", "--rate", ".1", "--years", "1",
                      "--first-month", "1", "--first-year", "2020", "--format", "pdf"},
                     folder_.path());
  EXPECT_EQ(session.waitForExit(), 2);
  EXPECT_EQ(session.screen().row(1), "quorvalex: --format pdf: not written to a terminal; give -o FILE or a pipe");
  EXPECT_EQ(session.screen().row(2), "");
}

}  // namespace
}  // namespace qx::e2e
