// Exact arithmetic through the command and the printer programs: a lender's
// figures, the same printout from both, and every exported figure
// reconciling with the others.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "testing/command_run.h"
#include "testing/csv_rows.h"
#include "printed/printed_programs.h"
#include "testing/scratch_folder.h"
#include "testing/virtual_runtime.h"

namespace qx {
namespace {

using Rows = std::vector<CsvCells>;

std::vector<CsvCells> csvBody(const std::string& text) { return csvRowsOf(text); }
int64_t cents(const std::string& figure) { return centsOf(figure); }

std::vector<std::string> loanOf(const std::string& amount, const std::string& rate, const std::string& years,
                                const std::string& tax = "0") {
  return {"schedule", "--amount", amount, "--rate", rate, "--years", years, "--first-month", "1",
          "--first-year", "2027", "--tax", tax};
}

// Puts the arithmetic in the option, so that a QUORVALEX_ARITHMETIC in the environment cannot
// change the figures; loanOf leaves it out for the cases that test how it is chosen.
std::vector<std::string> conventional(const std::string& amount, const std::string& rate, const std::string& years,
                                      const std::string& tax = "0") {
  std::vector<std::string> arguments = loanOf(amount, rate, years, tax);
  arguments.insert(arguments.end(), {"--arithmetic", "exact"});
  return arguments;
}

// Takes the list by value, so the caller's stays as it was and can be extended again, as `single`
// is below.
std::vector<std::string> with(std::vector<std::string> arguments, std::initializer_list<std::string> more) {
  arguments.insert(arguments.end(), more);
  return arguments;
}

class ExactCommand : public ::testing::Test {
 protected:
  // `before` is shell text put ahead of the command, such as "QUORVALEX_ARITHMETIC=exact ", whose
  // last blank keeps it apart from the command's name. A failed command is noted and the test goes
  // on, since a method that returns a value cannot use ASSERT_EQ; the refusals below expect
  // another status and so call runCommandLine themselves.
  CommandRun run(const std::vector<std::string>& arguments, const std::string& before = "") {
    CommandRun result = runCommandLine(folder_.path(), before, arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    return result;
  }
  ScratchFolder folder_;
};

// Expected figures: a lender's schedule computed apart, in Python with
// fractions.Fraction (payment = ROUND(PMT, 2), each month's interest
// balance x rate / 12 rounded half up, the last payment the balance plus
// its interest), in cents.
TEST_F(ExactCommand, FiguresAreALendersToTheCent) {
  struct Case {
    std::vector<std::string> arguments;
    int payments;
    std::vector<int64_t> first, second, last;  // amount, principal, interest, balance
    int64_t totalInterest;
  };
  // The first case by hand: 180,000.00 x .0425 / 12 is 637.50 of interest, so 885.49 paid leaves
  // 247.99 of principal and a balance of 179,752.01. In the balloon, 87.76 against 100.00 of
  // interest makes the principal -12.24, and the balance rises to 10,012.24.
  const std::vector<Case> cases = {
      {conventional("180000", ".0425", "30"), 360, {88549, 24799, 63750, 17975201},
       {88549, 24887, 63662, 17950314}, {88685, 88372, 313, 0}, 13877776},
      {conventional("300000", ".05", "30"), 360, {161046, 36046, 125000, 29963954},
       {161046, 36196, 124850, 29927758}, {161455, 160785, 670, 0}, 27976969},
      {conventional("300000", ".065", "30"), 360, {189620, 27120, 162500, 29972880},
       {189620, 27267, 162353, 29945613}, {190091, 189067, 1024, 0}, 38263671},
      {conventional("100000", ".12", "30"), 360, {102861, 2861, 100000, 9997139},
       {102861, 2890, 99971, 9994249}, {103678, 102651, 1027, 0}, 27030777},
      // A balloon whose payment, 87.76 from 10% over 30 years, is below the
      // interest at 12%: the balance grows until the balloon repays it.
      {{"schedule", "--kind", "balloon", "--amount", "10000", "--payment-rate", ".1", "--amortized-years",
        "30", "--rate", ".12", "--years", "5", "--first-month", "11", "--first-year", "1985",
        "--arithmetic", "exact"},
       60, {8776, -1224, 10000, 1001224}, {8776, -1236, 10012, 1002460}, {1108738, 1097760, 10978, 0}, 626522},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[2] + " at " + c.arguments[4]);
    const Rows rows = csvBody(run(with(c.arguments, {"--format", "csv"})).out);
    // Stops here on a wrong count, as rows[1] and rows.back() below would read past a list too
    // short.
    ASSERT_EQ(static_cast<int>(rows.size()), c.payments);
    const auto figures = [](const std::vector<std::string>& row) {
      return std::vector<int64_t>{cents(row[3]), cents(row[4]), cents(row[5]), cents(row[6])};
    };
    EXPECT_EQ(figures(rows[0]), c.first);
    EXPECT_EQ(figures(rows[1]), c.second);
    EXPECT_EQ(figures(rows.back()), c.last);
    // Column 4 of a year's row is the interest to date, so the last year holds the loan's total.
    const Rows years = csvBody(run(with(c.arguments, {"--format", "csv", "--by-year"})).out);
    EXPECT_EQ(cents(years.back()[4]), c.totalInterest);
  }
}

TEST_F(ExactCommand, ThePaymentIsTheNearestCentOfTheFormula) {
  // Python's decimal module at 60 digits: 1,541,396.34 x 1.02312 and
  // 100,000 over 30 years at 12%, 1,028.6125...
  EXPECT_EQ(run({"payment", "--amount", "1541396.34", "--rate", ".02312", "--years", "1", "--per-year", "1",
                 "--arithmetic", "exact"})
                .out,
            "1577033.42\n");
  EXPECT_EQ(run({"payment", "--amount", "100000", "--rate", ".12", "--years", "30", "--arithmetic", "exact"}).out,
            "1028.61\n");
}

TEST_F(ExactCommand, OptionWinsOverTheSettingAndUnknownNamesAreRefused) {
  // This loan tells the two arithmetics apart: exact gives 1577033.42, single 1577028.88, so the
  // figure printed shows which one was used.
  const std::vector<std::string> single = {"payment", "--amount", "1541396.34", "--rate", ".02312", "--years",
                                           "1", "--per-year", "1"};
  EXPECT_EQ(run(single, "QUORVALEX_ARITHMETIC=exact ").out, "1577033.42\n");
  EXPECT_EQ(run(with(single, {"--arithmetic", "single"}), "QUORVALEX_ARITHMETIC=exact ").out, "1577028.88\n");
  // Unset or empty, the command computes as a lender does, the six programs as the office machine.
  EXPECT_EQ(run(single, "QUORVALEX_ARITHMETIC= ").out, "1577033.42\n");
  // Exact is also what the command does with the setting empty, so this is the run in which the
  // setting alone changes the figure.
  EXPECT_EQ(run(single, "QUORVALEX_ARITHMETIC=single ").out, "1577028.88\n");

  struct Refused {
    std::vector<std::string> arguments;
    std::string before;
    std::string message;
  };
  // Option and setting are held to the same two names, and the message says which of them was
  // wrong; case counts, so Exact is refused.
  const std::vector<Refused> refused = {
      {with(single, {"--arithmetic", "fast"}), "", "quorvalex: --arithmetic fast: must be single or exact\n"},
      {single, "QUORVALEX_ARITHMETIC=Exact ", "quorvalex: QUORVALEX_ARITHMETIC=Exact: must be single or exact\n"},
      {loanOf("1000", ".1", "1"), "QUORVALEX_ARITHMETIC=double ",
       "quorvalex: QUORVALEX_ARITHMETIC=double: must be single or exact\n"},
      {with(loanOf("1000", ".1", "1"), {"--arithmetic", "cents"}), "",
       "quorvalex: --arithmetic cents: must be single or exact\n"},
  };
  for (const Refused& r : refused) {
    CommandRun result = runCommandLine(folder_.path(), r.before, r.arguments);
    EXPECT_EQ(result.exitStatus, 2) << r.message;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, r.message);
  }
}

// The printer programs under exact arithmetic print what the command
// writes with --arithmetic exact.
TEST_F(ExactCommand, TextIsThePrinterProgramsExactPrintout) {
  struct Case {
    Program program;
    std::string keys;
    std::vector<std::string> arguments;
  };
  // A carriage return ends each answer, and the first answer is empty. `named` gives the command
  // the same name and address, and a date as well, since no key types one.
  const std::string address = "\rJOHN Q. SAMPLE\r12 ELM STREET\rSPRINGFIELD, IL\r";
  const std::vector<std::string> named = {"--name", "JOHN Q. SAMPLE", "--street", "12 ELM STREET", "--city",
                                          "SPRINGFIELD, IL", "--date", "12-20-2026", "--format", "text"};
  // After the address the keys give the tax rate, the loan and the number of copies, so the first
  // case's closing 2 needs --copies 2. Y.1 matches --payment-rate .1, and N700.004 matches
  // --payment 700.
  const std::vector<Case> cases = {
      {runQX002, address + ".22\r300000\r.065\r30\r1\r2027\r2\r",
       with(conventional("300000", ".065", "30", ".22"), {"--copies", "2"})},
      {runQX004, address + ".28\r10000\rY.1\r30\r.12\r5\r11\r1985\r1\r",
       {"schedule", "--kind", "balloon", "--tax", ".28", "--amount", "10000", "--payment-rate", ".1",
        "--amortized-years", "30", "--rate", ".12", "--years", "5", "--first-month", "11", "--first-year",
        "1985", "--arithmetic", "exact"}},
      // A typed payment is taken to the cent in exact arithmetic; the command takes cents alone.
      {runQX004, address + "0\r80000\rN700.004\r.11\r7\r3\r1992\r1\r",
       {"schedule", "--kind", "balloon", "--amount", "80000", "--payment", "700", "--rate", ".11",
        "--years", "7", "--first-month", "3", "--first-year", "1992", "--arithmetic", "exact"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // New devices for each case, so the printer holds one program's text; the arithmetic and the
    // keys must be in place before the program runs.
    VirtualRuntime devices;
    devices.runtime.arithmetic = Arithmetic::exact;
    devices.console.type(c.keys);
    c.program(devices.runtime);
    const std::string printout = devices.printer.text();
    // Two empty printouts would compare equal; this bound rules that out.
    ASSERT_GT(printout.size(), 1000u);
    std::vector<std::string> arguments = c.arguments;
    arguments.insert(arguments.end(), named.begin(), named.end());
    EXPECT_EQ(run(arguments).out, printout);
  }
}

// Random modern loans, conventional and balloon: every exported figure
// reconciles with the others, to the cent.
TEST_F(ExactCommand, EveryFigureReconciles) {
  // The seed is fixed, so a failing loan comes up again on the next run.
  std::mt19937 random(20261220);
  const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  for (int loan = 0; loan < 40; ++loan) {
    const bool balloon = loan % 4 == 3;
    // Cents from 10 up have two digits; a 5 would read as .5, fifty cents.
    const std::string amount = std::to_string(pick(50'000, 1'500'000)) + "." + std::to_string(pick(10, 99));
    const std::string rate = "." + std::to_string(pick(250, 1750)) + "5";  // .0250 to .1750, odd last place
    // A balloon's term, at most 10 years, falls short of the 30 its payment is computed over, so a
    // balance is left for the last payment.
    const std::string years = std::to_string(balloon ? pick(3, 10) : pick(10, 40));
    const std::string tax = "." + std::to_string(pick(10, 45));
    std::vector<std::string> arguments = {"schedule", "--amount", amount, "--rate", "0" + rate, "--years",
                                          years, "--first-month", std::to_string(pick(1, 12)),
                                          "--first-year", "2027", "--tax", tax, "--arithmetic", "exact"};
    if (balloon) arguments = with(arguments, {"--kind", "balloon", "--payment-rate", "0" + rate,
                                              "--amortized-years", "30"});
    SCOPED_TRACE(amount + " at " + rate + " for " + years + (balloon ? " (balloon)" : ""));
    const Rows payments = csvBody(run(with(arguments, {"--format", "csv"})).out);
    const Rows yearRows = csvBody(run(with(arguments, {"--format", "csv", "--by-year"})).out);
    ASSERT_FALSE(payments.empty());
    // The balance after the first payment plus that payment's principal gives back the amount, as
    // 179,752.01 + 247.99 gives 180,000.00.
    int64_t balance = cents(payments[0][6]) + cents(payments[0][4]);  // the amount
    // Rounded, not cut off: as a double, a decimal amount times 100 may land just under the whole
    // cent.
    EXPECT_EQ(balance, std::llround(std::stod(amount) * 100));
    const int64_t loanAmount = balance;
    int64_t yearPrincipal = 0, yearInterest = 0;
    size_t year = 0;
    int64_t savingsToDate = 0;
    for (size_t k = 0; k < payments.size(); ++k) {
      const std::vector<std::string>& row = payments[k];
      const int64_t paid = cents(row[3]), principal = cents(row[4]), interest = cents(row[5]);
      // These checks stop at the first bad row, since the running balance would carry its error
      // into the rows after it.
      ASSERT_EQ(paid, principal + interest) << "payment " << row[0];
      ASSERT_EQ(cents(row[6]), balance - principal) << "payment " << row[0];
      balance -= principal;
      ASSERT_GE(balance, 0) << "payment " << row[0];
      yearPrincipal += principal;
      yearInterest += interest;
      // The year ends where the next row's year differs or no row follows; the count is tested
      // first so that payments[k + 1] is there to read.
      const bool yearEnds = k + 1 == payments.size() || payments[k + 1][2] != row[2];
      if (!yearEnds) continue;
      ASSERT_LT(year, yearRows.size());
      const std::vector<std::string>& totals = yearRows[year++];
      EXPECT_EQ(totals[0], row[2]);
      EXPECT_EQ(cents(totals[1]), yearPrincipal);
      EXPECT_EQ(cents(totals[2]), yearInterest);
      // The year's savings are taken as exported; what is checked is that they add up to the
      // running figure.
      savingsToDate += cents(totals[5]);
      EXPECT_EQ(cents(totals[6]), savingsToDate);
      yearPrincipal = yearInterest = 0;
    }
    // No exported year may be left over, the last payment must clear the balance, and the
    // principal to date must come to the whole loan.
    EXPECT_EQ(year, yearRows.size());
    EXPECT_EQ(balance, 0);
    EXPECT_EQ(cents(yearRows.back()[3]), loanAmount);
  }
}

}  // namespace
}  // namespace qx
