/*
 * Runs handleOptions on made-up command lines and checks the three things it gives back: the
 * status, the text for standard output and the error line. optionsOf builds an argv for each
 * command line and starts with empty strings, so the tests can compare whole texts. The expected
 * statuses are written as numbers, which ties the tests to the values a shell sees and not to the
 * names in ExitStatus.
 */
#include "program/program_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "program/version.h"

namespace qx {
namespace {

constexpr ProgramUsage kUsage{.name = "QX004", .summary = "balloon mortgage schedule to the printer"};

struct Outcome {
  // Empty when the program is to run.
  std::optional<int> status;
  std::string out;
  std::string error;
};

Outcome optionsOf(const std::vector<std::string>& arguments) {
  // The program's path fills argv[0], which the options reader skips. The other pointers borrow
  // from `arguments`, which lives until the call is over; no null closes the list, since the
  // reader goes by argc.
  std::vector<const char*> argv = {"/usr/lib/quorvalex/QX004"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  std::string out, error;
  std::optional<int> status = handleOptions(static_cast<int>(argv.size()), argv.data(), kUsage, out, error);
  return {status, out, error};
}

TEST(ProgramOptionsTest, NoArgumentsRunTheProgram) {
  Outcome outcome = optionsOf({});
  EXPECT_EQ(outcome.status, std::nullopt);
  EXPECT_EQ(outcome.out, "");
  EXPECT_EQ(outcome.error, "");
}

TEST(ProgramOptionsTest, HelpSaysWhatTheProgramIsHowToStartItAndHowItEnds) {
  for (const char* option : {"--help", "-h"}) {
    SCOPED_TRACE(option);
    Outcome outcome = optionsOf({option});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.error, "");
    EXPECT_TRUE(outcome.out.starts_with(
        "QX004 (QUORVALEX): balloon mortgage schedule to the printer.\nUsage: QX004"))
        << outcome.out;
    // The line break and two blanks before a number tie it to a row of the exit status list, so a
    // 2 elsewhere in the text does not count.
    for (const char* needed : {"--version", "QUORVALEX_PRINTER", "QUORVALEX_STATE_DIR", "XDG_STATE_HOME",
                               "HOME", "\n  127 ", "\n  128+n ", "\n  2 ", "man quorvalex"}) {
      EXPECT_NE(outcome.out.find(needed), std::string::npos) << needed;
    }
  }
}

TEST(ProgramOptionsTest, VersionIsTheSuitesOneNumber) {
  Outcome outcome = optionsOf({"--version"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out, std::string("QX004 (QUORVALEX) ") + QUORVALEX_VERSION + "\n");
  EXPECT_EQ(outcome.error, "");
}

TEST(ProgramOptionsTest, HelpAndVersionWinOverWhatElseIsTyped) {
  // Whole texts are compared, so a stray name may not add even a word to the output.
  EXPECT_EQ(optionsOf({"JONES", "--help"}).out, optionsOf({"--help"}).out);
  EXPECT_EQ(optionsOf({"--version", "JONES"}).out, optionsOf({"--version"}).out);
}

// What each command line comes to, by the rules the help and the manual give.
TEST(ProgramOptionsTest, VersionWinsOverHelpAndTheRestIsNamedInTheOrderTyped) {
  // Kept in locals because the cases below hold pointers to them.
  const std::string help = optionsOf({"--help"}).out;
  const std::string version = optionsOf({"--version"}).out;
  struct Case {
    std::vector<std::string> arguments;
    std::optional<int> status;
    const std::string* out;
    std::string error;
  };
  const std::string none;
  const std::vector<Case> cases = {
      {{"--help", "--version"}, 0, &version, ""},
      {{"--version", "--help"}, 0, &version, ""},
      {{"-hv"}, 0, &help, ""},
      {{"--help=all"}, 0, &help, ""},
      {{"--"}, std::nullopt, &none, ""},
      {{"SMITH", "JONES"}, 2, &none, "QX004: the following arguments were not expected: SMITH JONES (see QX004 --help)\n"},
  };
  for (const Case& c : cases) {
    // front() needs at least one argument in each case.
    SCOPED_TRACE(c.arguments.front());
    const Outcome outcome = optionsOf(c.arguments);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, *c.out);
    EXPECT_EQ(outcome.error, c.error);
  }
}

TEST(ProgramOptionsTest, AnythingElseIsOneLineNamingItAndPointingToHelp) {
  struct Case {
    std::vector<std::string> arguments;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"--verbose"}, "--verbose"},
      {{"-x"}, "-x"},
      {{"JONES"}, "JONES"},
      {{"--versio"}, "--versio"},
      // After "--" even --help is an argument, and there are none.
      {{"--", "--help"}, "--help"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    Outcome outcome = optionsOf(c.arguments);
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.error.find(c.named), std::string::npos) << outcome.error;
    EXPECT_TRUE(outcome.error.starts_with("QX004: ")) << outcome.error;
    EXPECT_TRUE(outcome.error.ends_with("(see QX004 --help)\n")) << outcome.error;
    // Together with the ending checked above, this puts the one line end at the close of the
    // message.
    EXPECT_EQ(std::count(outcome.error.begin(), outcome.error.end(), '\n'), 1);
  }
}

}  // namespace
}  // namespace qx
