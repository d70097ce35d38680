// Every refusal of the command: a line on stderr for each, naming the
// option, the value and the reason (the options missing together on one),
// exit status 2, and nothing on stdout.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "payment/payment_calculator.h"
#include "program/version.h"
#include "testing/command_run.h"
#include "testing/scratch_folder.h"
#include "testing/virtual_runtime.h"

namespace qx {
namespace {

// Runs the command with arguments spoiled in known ways and compares its exit status, stderr and
// stdout word for word. For most tables expectRefused takes a good loan, lets changed edit its
// argument list for each case, runs the result in a scratch folder and compares stderr with the
// text told builds. The repeated-option, help and payment tests call runCommand themselves,
// because they need argument lists or statuses that path does not cover. The payment figures are
// checked against QX005 itself, run on a VirtualRuntime with its answers typed in and its answer
// read back from the transcript.
struct RefusalCase {
  // A flat list that changed reads two at a time, so a flag without a value can only stand last,
  // as in {"--format", "json", "--no-header"}. Anywhere else it would take the next option's name
  // as its value and shift every later pair.
  std::vector<std::string> changes;  // options added to, or replacing those of, a good loan
  // Several refusals are joined with "\n", in the order stderr must show them; told adds the last
  // newline.
  std::string message;               // its lines, without the "quorvalex: " each starts with
};

// The lines as the command writes them.
std::string told(const std::string& message) {
  // getline drops each newline and the loop puts one back, so "a\nb" becomes two prefixed lines,
  // both ended. An empty message gives an empty string, which would mean a silent stderr.
  std::string lines;
  std::istringstream each(message);
  for (std::string line; std::getline(each, line);) lines += "quorvalex: " + line + "\n";
  return lines;
}

// Holds names and values in strict turn, which changed relies on when it replaces or erases a
// value. The subcommand is left out so that a test can put other options between it and the loan.
const std::vector<std::string> kConventional = {"--amount", "100000", "--rate", ".12", "--years", "30",
                                                "--first-month", "1", "--first-year", "1986"};
// Gives the payment outright; a case that wants --payment-rate with --amortized-years must drop
// --payment with "" as well, or it meets the refusal for giving both.
const std::vector<std::string> kBalloon = {"--kind", "balloon", "--amount", "10000", "--payment", "888.49",
                                           "--rate", ".12", "--years", "5", "--first-month", "11",
                                           "--first-year", "1985"};

// The good loan with each option of `changes` set to its value there;
// a value of "" drops the option.
std::vector<std::string> changed(std::vector<std::string> loan, const std::vector<std::string>& changes) {
  // Written as i + 1 < size because size is unsigned: size - 1 would wrap around for an empty
  // list. With an odd count the loop stops before the last entry, which is left for the flag step
  // below.
  for (size_t i = 0; i + 1 < changes.size(); i += 2) {
    // Searches afresh for each pair, since the insert or erase of the pair before may have moved
    // the elements. The first match wins, and an option that an earlier pair added is found too.
    auto found = std::find(loan.begin(), loan.end(), changes[i]);
    if (found == loan.end()) {
      // Tested before the empty value, so "" drops only an option the loan already has; for an
      // absent one it would append the name with an empty value.
      loan.insert(loan.end(), {changes[i], changes[i + 1]});
    } else if (changes[i + 1].empty()) {
      // Takes out the name and the value after it; the end of the range is exclusive. Leaving the
      // value behind would turn it into a stray argument.
      loan.erase(found, found + 2);
    } else {
      *(found + 1) = changes[i + 1];
    }
  }
  // {"--by-year"} has one entry, so the loop does not run and the flag goes straight to the end of
  // the loan.
  if (changes.size() % 2 == 1) loan.push_back(changes.back());  // a flag
  return loan;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

// Must return void, as ASSERT_EQ leaves the function with a plain return. That return does not end
// the calling test, so a caller should put nothing after this call that depends on it.
void expectRefused(const std::vector<std::string>& base, const std::vector<RefusalCase>& cases) {
  ScratchFolder folder;
  std::vector<std::string> good = base;
  good.insert(good.begin(), "schedule");
  // The unchanged loan has to succeed first. Otherwise a case could be refused for a fault in the
  // base and say nothing about its own change.
  ASSERT_EQ(runCommand(folder.path(), good).exitStatus, 0);
  for (const RefusalCase& refusal : cases) {
    // changed receives its own copy of the list, so each case starts from the good loan and not
    // from the case before it.
    const CommandRun run = runCommand(folder.path(), changed(good, refusal.changes));
    // EXPECT, not ASSERT, so one wrong case does not hide the rest; the message streamed out tells
    // which row of the table failed.
    EXPECT_EQ(run.exitStatus, 2) << refusal.message;
    EXPECT_EQ(run.err, told(refusal.message));
    EXPECT_EQ(run.out, "") << refusal.message;
  }
}

// Several values sit just past a limit: 1.01 years is 12.12 months, so not a whole number of them,
// and a payment of 1028.60 is one cent under the loan's own. The case with two bad values passes
// --first-year ahead of --tax and expects --tax first, so the order of the lines does not follow
// the command line.
TEST(CommandRefusal, ConventionalLoanValuesFollowQX002sChecks) {
  expectRefused(kConventional,
                {
                    {{"--rate", "150"}, "--rate 150: must be below 100%"},
                    {{"--rate", ".999999999"}, "--rate .999999999: must be below 100%"},
                    {{"--rate", "-1300%"}, "--rate -1300%: must be above -1200%"},
                    {{"--rate", "twelve"}, "--rate twelve: must be a rate, as 6.5%, 6.5 or .065"},
                    {{"--rate", "1,5"}, "--rate 1,5: must be a rate, as 6.5%, 6.5 or .065"},
                    {{"--rate", "%"}, "--rate %: must be a rate, as 6.5%, 6.5 or .065"},
                    {{"--amount", "1e10"}, "--amount 1e10: must be under 10,000,000,000"},
                    {{"--amount", "-1e10"}, "--amount -1e10: must be more than 0"},
                    {{"--amount", "-5000"}, "--amount -5000: must be more than 0"},
                    {{"--amount", "0"}, "--amount 0: must be more than 0"},
                    {{"--amount", "100000.005"}, "--amount 100000.005: must be in whole cents, two places at most"},
                    {{"--amount", "1,00,000"}, "--amount 1,00,000: must be an amount, as 300000 or $300,000.00"},
                    {{"--amount", "$"}, "--amount $: must be an amount, as 300000 or $300,000.00"},
                    {{"--years", "41"}, "--years 41: must be 40 years or less"},
                    {{"--years", "0"}, "--years 0: must be more than 0"},
                    {{"--years", "1.01"}, "--years 1.01: must be a whole number of months"},
                    {{"--first-month", "13"}, "--first-month 13: must be a month from 1 to 12"},
                    {{"--first-month", "0"}, "--first-month 0: must be a month from 1 to 12"},
                    {{"--first-month", "1.5"}, "--first-month 1.5: must be a whole number"},
                    {{"--first-year", "1899"}, "--first-year 1899: must be a year of 1900 or later"},
                    {{"--first-year", "1985.5"}, "--first-year 1985.5: must be a whole number"},
                    {{"--tax", "100"}, "--tax 100: must be below 100%"},
                    {{"--tax", "-150%"}, "--tax -150%: must not be below -100%"},
                    {{"--kind", "fixed"}, "--kind fixed: must be conventional, balloon or adjustable"},
                    // A conventional loan's payment is a chosen one: a larger payment than its own
                    // (100,000 at 12% for 30 years: 1,028.61, the formula to the nearest cent).
                    {{"--payment", "1028.60"},
                     "--payment 1028.60: is below the loan's own monthly payment of $1,028.61: a chosen payment is a "
                     "larger one"},
                    {{"--amortized-years", "30"}, "--amortized-years 30: only for a balloon loan"},
                    // Every refusal, in the dialog's order.
                    {{"--first-year", "1800", "--tax", "200"},
                     "--tax 200: must be below 100%\n--first-year 1800: must be a year of 1900 or later"},
                    {{"--amount", "", "--amortized-years", "30"},
                     "required: --amount\n--amortized-years 30: only for a balloon loan"},
                    {{"--rate", "7", "--payment-rate", ".1"}, "--payment-rate .1: only for a balloon loan"},
                });
}

// The "" never reaches the command: changed removes the option with its value, so these cases test
// absence and not an empty value. The last one drops all five options and leaves only the
// subcommand.
TEST(CommandRefusal, MissingLoanValues) {
  expectRefused(kConventional, {
                                   {{"--amount", ""}, "required: --amount"},
                                   {{"--rate", ""}, "required: --rate"},
                                   {{"--years", ""}, "required: --years"},
                                   {{"--first-month", ""}, "required: --first-month"},
                                   {{"--first-year", ""}, "required: --first-year"},
                                   // Every one missing named in one message.
                                   {{"--amount", "", "--rate", "", "--years", "", "--first-month", "",
                                     "--first-year", ""},
                                    "required: --amount --rate --years --first-month --first-year"},
                               });
}

// Years of 40.5 make 486 whole months, so the 40-year limit is what refuses them and not the
// whole-months rule. The limits differ at their edge: --rate 100 is refused as not below 100%,
// while --payment-rate may be 100% itself. When both ways of paying are given, the line names
// --payment, though --payment-rate is the option the case added.
TEST(CommandRefusal, BalloonValuesFollowQX004sChecks) {
  expectRefused(kBalloon,
                {
                    {{"--payment", "1e10"}, "--payment 1e10: must be under 10,000,000,000"},
                    {{"--payment", ""}, "--payment: required for a balloon, or payment-rate with amortized-years"},
                    {{"--payment-rate", ".1"},
                     "--payment 888.49: give either payment or payment-rate with amortized-years, not both"},
                    {{"--payment", "", "--payment-rate", "150", "--amortized-years", "30"},
                     "--payment-rate 150: must be 100% or less"},
                    {{"--payment", "", "--payment-rate", ".1"}, "required: --amortized-years"},
                    {{"--payment", "", "--payment-rate", ".1", "--amortized-years", "45"},
                     "--amortized-years 45: must be 40 years or less"},
                    {{"--years", "40.5"}, "--years 40.5: must be 40 years or less"},
                    {{"--rate", "100"}, "--rate 100: must be below 100%"},
                    // In the dialog's order: the amount, the payment, then the terms.
                    {{"--amount", "", "--payment", ""},
                     "required: --amount\n--payment: required for a balloon, or payment-rate with amortized-years"},
                    {{"--payment", "", "--rate", "100"},
                     "--payment: required for a balloon, or payment-rate with amortized-years\n"
                     "--rate 100: must be below 100%"},
                    {{"--payment", "", "--payment-rate", ".1", "--amortized-years", "45", "--years", "41"},
                     "--amortized-years 45: must be 40 years or less\n--years 41: must be 40 years or less"},
                });
}

// For --copies, 32768 is the first value past the top of the range and -1 the first below it.
// OUT.JSON shows that the ending of a -o name counts in capitals too. The test creates no
// loans.csv, yet the report case expects only the conflict between the options. An unknown option
// is named without its value.
TEST(CommandRefusal, OutputOptions) {
  expectRefused(kConventional,
                {
                    {{"--format", "xml"}, "--format xml: must be text, pdf, csv, json, svg or report"},
                    {{"--copies", "two"}, "--copies two: must be a whole number"},
                    {{"--copies", "40000"}, "--copies 40000: must be from 0 to 32767"},
                    {{"--copies", "32768"}, "--copies 32768: must be from 0 to 32767"},
                    {{"--copies", "-1"}, "--copies -1: must be from 0 to 32767"},
                    {{"--date", "13-45-2020"}, "--date 13-45-2020: must be a date as MM-DD-YYYY"},
                    {{"--by-year"}, "--by-year: only with --format csv"},
                    {{"--colour", "red"}, "unknown option --colour; see quorvalex --help"},
                    {{"--format", "report", "--loans", "loans.csv"},
                     "--format report: one loan at a time, not with --loans"},
                    {{"--format", "svg", "--copies", "2"}, "--copies: only with --format text or pdf"},
                    // Options that would do nothing with the format chosen.
                    {{"--format", "json", "--no-header"}, "--no-header: only with --format csv"},
                    {{"--format", "pdf", "-o", "x.pdf", "--no-header"}, "--no-header: only with --format csv"},
                    {{"--no-header"}, "--no-header: only with --format csv"},
                    {{"--format", "csv", "--copies", "2"}, "--copies: only with --format text or pdf"},
                    {{"--format", "json", "--copies", "1"}, "--copies: only with --format text or pdf"},
                    // The format a -o name ends in, against the one given.
                    {{"--format", "csv", "-o", "out.pdf"}, "--format csv: contradicts the name of -o out.pdf"},
                    {{"--format", "text", "-o", "OUT.JSON"}, "--format text: contradicts the name of -o OUT.JSON"},
                    {{"-o", "."}, "-o .: is a folder; name a file"},
                });
}

// Builds its lists by hand, since changed would replace the value of an option already there and
// never give it twice.
TEST(CommandRefusal, RepeatedOptionsAreNamed) {
  ScratchFolder folder;
  std::vector<std::string> twice = {"schedule", "--rate", ".1"};
  // Leaves the loan's own --rate .12 behind the --rate .1 put in above, so the two values differ
  // and neither may quietly win.
  twice.insert(twice.end(), kConventional.begin(), kConventional.end());
  std::vector<std::string> thrice = {"schedule"};
  thrice.insert(thrice.end(), kConventional.begin(), kConventional.end());
  thrice.insert(thrice.end(), {"--name", "A", "--name", "B", "--name", "C"});
  // Only the first entry spells out std::pair: it fixes the element type, and the braced entries
  // convert to it. The payment entry also lacks --amount and --rate, yet one line is expected, so
  // a repeated option is reported without the missing ones.
  for (const auto& [arguments, message] : {std::pair{twice, "--rate given twice"}, {thrice, "--name given 3 times"},
                                          {std::vector<std::string>{"payment", "--years", "3", "--years", "4"},
                                           "--years given twice"}}) {
    const CommandRun run = runCommand(folder.path(), arguments);
    EXPECT_EQ(run.exitStatus, 2) << message;
    EXPECT_EQ(run.err, told(message));
    EXPECT_EQ(run.out, "");
  }
}

// The name and address options are refused by code point or byte alone, without echoing the value,
// so a control character does not reach the terminal through the message. Other options do echo
// their value, which is where the cutting and the U+FFFD marks matter.
TEST(CommandRefusal, NamesAndAddressesHoldPrintableUtf8Only) {
  // Under the 128 KiB one argument may take.
  const std::string longValue(100000, 'x');
  expectRefused(kConventional,
                {
                    {{"--name", "A\nB"}, "--name: must not hold a control character (U+000A)"},
                    {{"--street", "12 ELM\x1b[2J"}, "--street: must not hold a control character (U+001B)"},
                    {{"--city", "PAGE\fTWO"}, "--city: must not hold a control character (U+000C)"},
                    {{"--name", "JOS\xc9"}, "--name: must not hold a byte that is not UTF-8 (0xC9)"},
                    {{"--name", "NEXT\xc2\x85LINE"}, "--name: must not hold a control character (U+0085)"},
                    {{"--city", "A\xe2\x80\xa8" "B"}, "--city: must not hold a control character (U+2028)"},
                    // An echoed value is cut at 60 characters, its faults shown as U+FFFD.
                    {{"--kind", longValue},
                     "--kind " + longValue.substr(0, 60) + "\u2026: must be conventional, balloon or adjustable"},
                    {{"--rate", "\x1b[31m"}, "--rate \ufffd[31m: must be a rate, as 6.5%, 6.5 or .065"},
                    {{"--kind", repeated("\u00c9", 70)},
                     "--kind " + repeated("\u00c9", 60) + "\u2026: must be conventional, balloon or adjustable"},
                });
}

TEST(CommandRefusal, HelpVersionAndUnknownOptions) {
  ScratchFolder folder;
  const CommandRun version = runCommand(folder.path(), {"--version"});
  EXPECT_EQ(version.exitStatus, 0);
  // The version is joined in by the compiler, so QUORVALEX_VERSION has to be a string literal.
  EXPECT_EQ(version.out, "quorvalex (QUORVALEX) " QUORVALEX_VERSION "\n");
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"--help"}, {"schedule", "--help"}, {"payment", "--help"}}) {
    const CommandRun shown = runCommand(folder.path(), help);
    EXPECT_EQ(shown.exitStatus, 0);
    EXPECT_NE(shown.out.find("Usage: quorvalex"), std::string::npos) << help.front();
    // One rule of exit statuses, told with the help.
    EXPECT_NE(shown.out.find("Exit status:\n  0      done\n  1      a failure while running"), std::string::npos);
    EXPECT_NE(shown.out.find("  2      a refused option or value; nothing written\n  128+n"), std::string::npos);
    EXPECT_NE(shown.out.find("man quorvalex"), std::string::npos) << help.front();
    // Help that was asked for is a result and belongs on stdout, unlike the refusals.
    EXPECT_EQ(shown.err, "");
    std::istringstream lines(shown.out);
    // getline has taken the newline off, so a line may hold 79 bytes at most. size() counts bytes,
    // so a character outside ASCII weighs more than the one column it fills.
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
  }
  // The server's help, within the same 80 columns.
  const CommandRun serve = runCommand(folder.path(), {"serve", "--help"});
  EXPECT_EQ(serve.exitStatus, 0);
  EXPECT_NE(serve.out.find("--listen ADDRESS:PORT"), std::string::npos);
  std::istringstream serveLines(serve.out);
  for (std::string line; std::getline(serveLines, line);) EXPECT_LT(line.size(), 80u) << line;
  // Each option names its kind of value; none is a bare TEXT but the addresses.
  const std::string schedule = runCommand(folder.path(), {"schedule", "--help"}).out;
  const std::string payment = runCommand(folder.path(), {"payment", "--help"}).out;
  for (const char* shown : {"--amount DOLLARS", "--rate RATE", "--years YEARS", "--first-month 1-12",
                            "--first-year YEAR", "--tax RATE", "--payment DOLLARS", "--date MM-DD-YYYY",
                            "--copies N", "-o FILE", "--loans FILE.csv", "Exit status:\n  0      done"}) {
    EXPECT_NE(schedule.find(shown), std::string::npos) << shown;
  }
  for (const char* shown : {"--amount DOLLARS", "--per-year 1-12", "Exit status:\n  0      done", "# 1028.61"}) {
    EXPECT_NE(payment.find(shown), std::string::npos) << shown;
  }
  // The spaces around TEXT limit the search to the bare word. Only this help is searched, since
  // the schedule's address options keep TEXT.
  EXPECT_EQ(payment.find(" TEXT "), std::string::npos);
  // Each lists its own statuses: the calculator writes no file and reads no rows.
  for (const char* notPayments : {"-o", "portfolio", "input"}) EXPECT_EQ(payment.find(notPayments), std::string::npos);
  EXPECT_NE(payment.find("not computable for these terms"), std::string::npos);
  EXPECT_NE(schedule.find("a refused portfolio row"), std::string::npos);
  const CommandRun unknown = runCommand(folder.path(), {"--frobnicate"});
  EXPECT_EQ(unknown.exitStatus, 2);
  EXPECT_EQ(unknown.err, "quorvalex: unknown option --frobnicate; see quorvalex --help\n");
  // The 60-character cut counts the dashes as well: "--" and 58 of the 100 x's are kept, then the
  // ellipsis.
  const CommandRun longOption = runCommand(folder.path(), {"schedule", "--" + std::string(100, 'x')});
  EXPECT_EQ(longOption.err, "quorvalex: unknown option --" + std::string(58, 'x') + "\u2026; see quorvalex --help\n");
  // An option at the very end with no value after it; only the status is checked here, not the
  // wording.
  EXPECT_EQ(runCommand(folder.path(), {"payment", "--amount"}).exitStatus, 2);
}

// QX005's answer on its screen for the same terms.
std::string calculatorPayment(const std::vector<std::string>& terms) {
  VirtualRuntime devices;
  // All the answers are typed before runQX005 starts, since nothing can type while it runs. They
  // must come in the order it asks: amount, rate, years, payments a year. "\r" is the Enter key
  // that ends each one.
  for (const std::string& answer : terms) devices.console.type(answer + "\r");
  devices.console.type("N");
  runQX005(devices.runtime);
  for (const std::string& row : devices.console.transcript()) {
    const size_t at = row.find("THE PAYMENT IS: ");
    if (at == std::string::npos) continue;
    // 16 is the length of "THE PAYMENT IS: ", its last space included.
    std::string shown = row.substr(at + 16);
    std::string digits;
    for (char c : shown) {
      // Strips the screen's dressing, so "$1,028.61" becomes the "1028.61" the command prints.
      // Everything else stays, so a sign or a stray word still shows up as a difference.
      if (c != '$' && c != ',' && c != ' ') digits += c;
    }
    return digits;
  }
  // Words instead of an empty string, so that a run without an answer cannot match a command that
  // printed nothing and a failure explains itself.
  return "none shown";
}

TEST(PaymentCommand, PrintsTheCalculatorsPayment) {
  ScratchFolder folder;
  // Each row is amount, rate, years and payments a year, in the order calculatorPayment types
  // them. A rate of 0 is there because the usual annuity formula becomes 0/0, and a plain division
  // has to take its place: 250,000 over 360 payments is about 694.44.
  const std::vector<std::vector<std::string>> cases = {
      {"100000", ".12", "30", "12"}, {"5000", ".08", "3", "4"}, {"250000", "0", "30", "12"},
      {"1000", "-.5", "10", "1"},    {"9000000", ".2", "40", "12"}, {"75000", ".0725", "15", "2"},
  };
  for (const std::vector<std::string>& terms : cases) {
    // QX005 computes as the office machine did: so does the command, asked to.
    const CommandRun run = runCommand(folder.path(), {"payment", "--amount", terms[0], "--rate", terms[1],
                                                      "--years", terms[2], "--per-year", terms[3], "--arithmetic",
                                                      "single"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(run.out, calculatorPayment(terms) + "\n") << terms[0] << " " << terms[1];
  }
  // Leaves out --per-year and still expects "per_year":12, so this also pins the default.
  const CommandRun json = runCommand(folder.path(), {"payment", "--amount", "100000", "--rate", ".12",
                                                     "--years", "30", "--format", "json"});
  // The newline stands in an ordinary literal of its own, because a raw string would keep \n as
  // two characters.
  EXPECT_EQ(json.out, R"({"amount":100000,"rate":0.12,"years":30,"per_year":12,"payment":1028.61})"
                      "\n");
}

TEST(PaymentCommand, RefusalsAndTermsWithNoPayment) {
  ScratchFolder folder;
  // Already begins with the subcommand, so changed can be used on it directly. The same terms give
  // 1028.61 in the JSON case above.
  const std::vector<std::string> good = {"payment", "--amount", "100000", "--rate", ".12", "--years", "30"};
  struct Case {
    std::vector<std::string> changes;
    // 2 when an option is refused, 1 when the options are accepted but the terms have no payment.
    int exitStatus;
    std::string message;
  };
  // --years 0 ends in status 1 here, while the schedule command refuses the same value with 2. The
  // -1200% case works out as -100% for each of the 12 months, so i is -1.
  const std::vector<Case> cases = {
      {{"--rate", "100"}, 2, "--rate 100: must be below 100%"},
      {{"--years", "40.5"}, 2, "--years 40.5: must be 40 years or less"},
      {{"--per-year", "13"}, 2, "--per-year 13: must be from 1 to 12"},
      {{"--per-year", "0.5"}, 2, "--per-year 0.5: must be from 1 to 12"},
      {{"--amount", ""}, 2, "required: --amount"},
      {{"--amount", "lots"}, 2, "--amount lots: must be an amount, as 300000 or $300,000.00"},
      {{"--format", "csv"}, 2, "--format csv: must be text or json"},
      // Every refusal, each on its line.
      {{"--rate", "100", "--years", "41"}, 2, "--rate 100: must be below 100%\n--years 41: must be 40 years or less"},
      // An echoed value is cut at 60 characters.
      {{"--amount", std::string(100, 'x')}, 2,
       "--amount " + std::string(60, 'x') + "\u2026: must be an amount, as 300000 or $300,000.00"},
      {{"--years", "0"}, 1, "NOT COMPUTABLE FOR THESE TERMS"},
      // -1200% a year: 1 + i is 0, and the power has no value.
      {{"--rate", "-1200%"}, 1, "NOT COMPUTABLE FOR THESE TERMS"},
  };
  for (const Case& c : cases) {
    const CommandRun run = runCommand(folder.path(), changed(good, c.changes));
    EXPECT_EQ(run.exitStatus, c.exitStatus) << c.message;
    // told serves both statuses: the failure line carries the same "quorvalex: " prefix as a
    // refusal, and stdout stays empty for both.
    EXPECT_EQ(run.err, told(c.message));
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace qx
