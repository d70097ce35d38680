// The schedule command against the printer programs it stands for: the
// printout byte for byte, and CSV and JSON figures against the engine and
// the printout's own totals.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "date/calendar_date.h"
#include "date/stored_date.h"
#include "printed/printed_programs.h"
#include "printed/printed_schedule.h"
#include "schedule/amortization.h"
#include "schedule/level_payment.h"
#include "testing/command_run.h"
#include "testing/pdf_reader.h"
#include "testing/scratch_folder.h"
#include "testing/virtual_runtime.h"

namespace qx {
namespace {

// One loan as the dialog's answers. A balloon's payment is computed when
// paymentRate is given, else typed.
struct Loan {
  // Names the case in failure messages and, with other characters made underscores, in the test's
  // name. Titles must stay distinct after that change, as gtest refuses duplicate names.
  std::string title;
  bool balloon = false;
  // Kept as typed text, so one string serves the program's keys, the command's options and the
  // engine's terms. None of the three can start from a differently rounded value.
  std::string tax{}, amount{}, rate{}, years{}, month{}, year{};
  // Empty means not given. A conventional loan leaves all three empty; a balloon loan gives either
  // the payment, or the rate and years to compute it from.
  std::string payment{}, paymentRate{}, amortizedYears{};
  std::string copies = "1";
  std::string name = "JOHN Q. SAMPLE";
  std::string street = "12 ELM STREET, APT 3";
  std::string city = "SPRINGFIELD, IL 62701";
};

// The cases cover both kinds of loan, a tax rate of 0, copies of 0, 1 and 2, and figures or names
// too wide for their place. Designated initializers must follow the order of the members, so a new
// field goes in its declared position here too.
const std::vector<Loan> kLoans = {
    {.title = "thirty years, tax", .tax = ".22", .amount = "100000", .rate = ".12", .years = "30",
     .month = "1", .year = "1986"},
    {.title = "tax 0, copies 0", .tax = "0", .amount = "10000", .rate = ".12", .years = "1", .month = "11",
     .year = "1985", .copies = "0"},
    {.title = "two copies", .tax = ".3", .amount = "64000", .rate = ".09", .years = "15", .month = "7",
     .year = "1990", .copies = "2"},
    {.title = "payment too wide for its field", .tax = ".22", .amount = "5000000", .rate = ".12",
     .years = "30", .month = "6", .year = "1990", .name = "A NAME LONG ENOUGH TO PUSH THE DATE COLUMN OVER"},
    {.title = "balloon, computed payment, two copies", .balloon = true, .tax = ".22", .amount = "10000",
     .rate = ".12", .years = "5", .month = "11", .year = "1985", .paymentRate = ".1",
     .amortizedYears = "30", .copies = "2"},
    {.title = "balloon, typed payment, tax 0, copies 0", .balloon = true, .tax = "0", .amount = "80000",
     .rate = ".11", .years = "7", .month = "3", .year = "1992", .payment = "700", .copies = "0"},
    {.title = "balloon, typed payment too wide", .balloon = true, .tax = ".4", .amount = "9000000",
     .rate = ".1", .years = "3", .month = "12", .year = "2001", .payment = "90000"},
};

// gtest finds this by the type's namespace, so it must stay beside Loan. Failures then show the
// title.
void PrintTo(const Loan& loan, std::ostream* out) { *out << loan.title; }

// Passed to the command as --date, so that its printout can match the program's byte for byte.
constexpr const char* kDate = "12-20-2026";  // the virtual runtime's date

// The keys the printer program is given for the loan.
std::string keysFor(const Loan& loan) {
  // The order is that in which the programs take their answers, so it cannot be rearranged.
  std::string keys = "\r" + loan.name + "\r" + loan.street + "\r" + loan.city + "\r" + loan.tax + "\r" +
                     loan.amount + "\r";
  if (loan.balloon) {
    // The letter is typed without a Return after it. The balloon with a computed payment sends Y,
    // .1, Return, 30, Return; the one with a payment of 700 sends N, 700, Return.
    keys += loan.paymentRate.empty() ? "N" + loan.payment + "\r"
                                     : "Y" + loan.paymentRate + "\r" + loan.amortizedYears + "\r";
  }
  return keys + loan.rate + "\r" + loan.years + "\r" + loan.month + "\r" + loan.year + "\r" + loan.copies + "\r";
}

// The command asked to compute as the office machine did, as the programs do.
std::vector<std::string> argumentsFor(const Loan& loan, const std::string& format) {
  // Single arithmetic is needed for the comparisons with the programs and with the SinglePrecision
  // table. Without it the figures could differ by a cent and the tests would fail.
  std::vector<std::string> arguments = {"schedule", "--kind", loan.balloon ? "balloon" : "conventional",
                                        "--tax", loan.tax, "--amount", loan.amount, "--rate", loan.rate,
                                        "--years", loan.years, "--first-month", loan.month,
                                        "--first-year", loan.year, "--name", loan.name, "--street",
                                        loan.street, "--city", loan.city, "--date", kDate, "--format",
                                        format, "--arithmetic", "single"};
  // Copies are the printout's alone.
  if (format == "text" || format == "pdf") arguments.insert(arguments.end(), {"--copies", loan.copies});
  // An option is left out when its text is empty, as passing an empty value is not the same as not
  // giving it.
  if (!loan.payment.empty()) arguments.insert(arguments.end(), {"--payment", loan.payment});
  if (!loan.paymentRate.empty()) {
    arguments.insert(arguments.end(),
                     {"--payment-rate", loan.paymentRate, "--amortized-years", loan.amortizedYears});
  }
  return arguments;
}

std::string programPrintout(const Loan& loan) {
  VirtualRuntime devices;
  // All the keys are queued before the program starts, because the call below runs it to its end
  // and nothing can be typed in between.
  devices.console.type(keysFor(loan));
  (loan.balloon ? runQX004 : runQX002)(devices.runtime);
  return devices.printer.text();
}

// The terms the dialog makes of the answers, and the program's table.
LoanTerms termsOf(const Loan& loan) {
  // The texts in kLoans must all parse, since the results are used directly. The payment stays at
  // its default unless typed, and paymentComputed is set just for a loan that gives a payment
  // rate.
  LoanTerms terms;
  terms.kind = loan.balloon ? LoanKind::balloon : LoanKind::conventional;
  terms.taxRate = *parseDecimal(loan.tax);
  terms.loanAmount = *parseDecimal(loan.amount);
  terms.annualRate = *parseDecimal(loan.rate);
  terms.termYears = std::stof(loan.years);
  terms.firstMonth = std::stof(loan.month);
  terms.firstYear = std::stof(loan.year);
  if (!loan.payment.empty()) terms.monthlyPayment = *parseDecimal(loan.payment);
  if (!loan.paymentRate.empty()) {
    terms.paymentComputed = true;
    terms.paymentRate = *parseDecimal(loan.paymentRate);
    terms.amortizationYears = std::stof(loan.amortizedYears);
  }
  return terms;
}

// The table the program's printout is made of, built here by the engine
// under the rule of the printer program the loan's kind takes.
AmortizationTable tableOf(const Loan& loan) {
  // The two programs have their own rules for the level payment, so the table must be built under
  // the profile of the one that prints this kind of loan.
  const PrinterProgramProfile& program = loan.balloon ? kQX004Profile : kQX002Profile;
  return scheduleTableOf<SinglePrecision>(program.printout.levelPayment, termsOf(loan));
}

using Rows = std::vector<std::vector<std::string>>;

// The CSV as it is written here: CRLF rows of unquoted cells.
Rows csvRows(const std::string& text) {
  // Splits at commas alone, so it suits output whose cells hold no comma or quote. The first row
  // returned is the header.
  Rows rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // getline removes the line feed and leaves the carriage return, which is checked and then
    // dropped so it does not end up in the last cell.
    EXPECT_EQ(line.back(), '\r');
    line.pop_back();
    std::vector<std::string> cells;
    std::istringstream fields(line);
    std::string cell;
    while (std::getline(fields, cell, ',')) cells.push_back(cell);
    // getline gives no cell after a final comma, so "1992,," would yield two cells instead of
    // three. This adds the missing one; the year rows of a loan with tax 0 end that way.
    if (line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

// The figures of the printout's rows that start with `label`, "$" and
// commas dropped, in the order printed: the first copy only.
std::vector<std::vector<std::string>> printedFigures(const std::string& printout, const std::string& label) {
  // One entry for each line with the label, in the order of the years, holding that line's figures
  // from left to right.
  std::vector<std::vector<std::string>> found;
  // A copy ends with the note on the after-tax rate.
  std::istringstream lines(printout.substr(0, printout.find("STANDARD DEDUCTIONS HAVE BEEN USED")));
  // Matches an optional minus, the dollar sign, digits with commas, and two decimals. "$1,028.61"
  // becomes "1028.61", the form the CSV uses, and a minus is kept.
  const std::regex figure(R"(-?\$[0-9,]+\.[0-9][0-9])");
  std::string line;
  while (std::getline(lines, line)) {
    // The label may stand anywhere in the line, so a new label must not also occur in lines of
    // another kind.
    if (line.find(label) == std::string::npos) continue;
    std::vector<std::string> figures;
    for (auto it = std::sregex_iterator(line.begin(), line.end(), figure); it != std::sregex_iterator(); ++it) {
      std::string digits;
      for (char c : it->str()) {
        if (c != '$' && c != ',') digits += c;
      }
      figures.push_back(digits);
    }
    found.push_back(figures);
  }
  return found;
}

class ScheduleCommandTest : public ::testing::TestWithParam<Loan> {
 protected:
  // The loan's options come first and the extra ones after them. As the checks are EXPECTs, a test
  // still receives the output of a failed run.
  CommandRun run(const std::string& format, std::vector<std::string> extra = {}) {
    std::vector<std::string> arguments = argumentsFor(GetParam(), format);
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    CommandRun result = runCommand(folder_.path(), arguments);
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.err, "");
    return result;
  }
  // A relative output path such as schedule.pdf is read back from this folder.
  ScratchFolder folder_;
};

TEST_P(ScheduleCommandTest, TextIsThePrinterProgramsPrintout) {
  const std::string printout = programPrintout(GetParam());
  // Guards against an empty or broken-off printout, which could otherwise equal an equally empty
  // output and pass.
  ASSERT_GT(printout.size(), 1000u);
  EXPECT_EQ(run("text").out, printout);
}

TEST_P(ScheduleCommandTest, PdfHasThePagesOfTheTextPrintout) {
  // The returned result is not needed: run() has already checked the status and standard error,
  // and the pages are read from the file.
  run("pdf", {"-o", "schedule.pdf"});
  EXPECT_EQ(readPdfPages(folder_ / "schedule.pdf"), splitPrintout(programPrintout(GetParam())));
  // The title names the program that prints this kind of loan, then the borrower.
  EXPECT_EQ(readPdfInfo(folder_ / "schedule.pdf").title,
            std::string(GetParam().balloon ? "QX004" : "QX002") + " - " + GetParam().name);
}

TEST_P(ScheduleCommandTest, CsvRowsAreTheEnginesTable) {
  const Loan& loan = GetParam();
  const AmortizationTable table = tableOf(loan);
  const Rows rows = csvRows(run("csv").out);
  // One more than the number of payments, for the header. This also lines up the indexes: rows[k]
  // and the table's entry k are both payment k.
  ASSERT_EQ(rows.size(), static_cast<size_t>(lastPaymentNumber(table)) + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"payment", "month", "year", "amount", "principal", "interest",
                                               "balance"}));
  // Counted from 0, so that the remainder and quotient by 12 give month and year. For a loan from
  // 11-1985, payment 3 has 10 + 3 - 1 = 12, which is month 1 of 1986.
  const int firstMonth = std::stoi(loan.month) - 1;
  for (size_t k = 1; k < rows.size(); ++k) {
    const std::vector<std::string>& row = rows[k];
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], std::to_string(k));
    EXPECT_EQ(row[1], std::to_string((firstMonth + static_cast<int>(k) - 1) % 12 + 1));
    EXPECT_EQ(row[2], std::to_string(std::stoi(loan.year) + (firstMonth + static_cast<int>(k) - 1) / 12));
    // The last payment has its own amount, as it takes what is left; the others pay the level one.
    const float amount = k + 1 == rows.size() ? table.finalPayment : table.levelPayment;
    const std::vector<float> expected = {amount, table.principal[k], table.interest[k], table.balance[k]};
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_TRUE(std::regex_match(row[3 + i], std::regex(R"(-?[0-9]+\.[0-9][0-9])"))) << row[3 + i];
      // The CSV has whole cents while the table holds unrounded floats, so they may differ by half
      // a cent. The small addition covers the error of the conversion.
      EXPECT_NEAR(std::stod(row[3 + i]), expected[i], 0.0051) << "payment " << k << " column " << 3 + i;
    }
  }
}

TEST_P(ScheduleCommandTest, CsvYearRowsAreThePrintoutsTotals) {
  const Loan& loan = GetParam();
  const std::string printout = programPrintout(loan);
  // The yearly lines give principal first and interest second, the order in which they are read
  // below.
  const auto forYear = printedFigures(printout, "TOTAL PAID FOR YEAR");
  const auto toDate = printedFigures(printout, "TOTAL PAID TO DATE");
  const auto taxYear = printedFigures(printout, "EFFECTIVE TAX SAVING CURRENT YEAR");
  const auto taxToDate = printedFigures(printout, "EFFECTIVE TAX SAVING TO DATE");
  const Rows rows = csvRows(run("csv", {"--by-year"}).out);
  ASSERT_EQ(rows.size(), forYear.size() + 1);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"year", "principal", "interest", "principal_to_date",
                                               "interest_to_date", "tax_saving", "tax_saving_to_date"}));
  // With a tax rate of 0 the printout has no tax saving lines, and the CSV leaves those two cells
  // empty.
  const bool taxed = std::stof(loan.tax) != 0;
  EXPECT_EQ(taxYear.size(), taxed ? forYear.size() : 0u);
  for (size_t y = 0; y < forYear.size(); ++y) {
    const std::vector<std::string>& row = rows[y + 1];
    ASSERT_EQ(row.size(), 7u);
    // Years follow one another without a gap from the year of the first payment.
    EXPECT_EQ(row[0], std::to_string(std::stoi(loan.year) + static_cast<int>(y)));
    std::vector<std::string> printed = {forYear[y][0], forYear[y][1], toDate[y][0], toDate[y][1]};
    // The conditional also keeps the tax lists from being indexed when they are empty.
    printed.push_back(taxed ? taxYear[y][0] : "");
    printed.push_back(taxed ? taxToDate[y][0] : "");
    // Compared as text, so the two must agree in their decimals as well as in value.
    EXPECT_EQ(std::vector<std::string>(row.begin() + 1, row.end()), printed) << "year " << row[0];
  }
}

TEST_P(ScheduleCommandTest, JsonFiguresAreTheCsvFigures) {
  const Loan& loan = GetParam();
  // The CSV has been checked against the engine and the printout by the tests above, so here it
  // serves as the reference for the JSON.
  const Rows payments = csvRows(run("csv").out);
  const Rows years = csvRows(run("csv", {"--by-year"}).out);
  const std::string text = run("json").out;
  ASSERT_EQ(text.back(), '\n');
  const nlohmann::json schedule = nlohmann::json::parse(text);

  ASSERT_EQ(schedule["payments"].size(), payments.size() - 1);
  for (size_t k = 1; k < payments.size(); ++k) {
    for (size_t i = 0; i < payments[0].size(); ++i) {
      // The JSON key is looked up by the CSV column's name, so a rename in one format must be made
      // in the other. Exact equality holds because both numbers are read from the same decimal
      // text.
      EXPECT_EQ(schedule["payments"][k - 1][payments[0][i]].get<double>(), std::stod(payments[k][i]))
          << payments[0][i] << " of payment " << k;
    }
  }
  ASSERT_EQ(schedule["years"].size(), years.size() - 1);
  for (size_t y = 1; y < years.size(); ++y) {
    for (size_t i = 0; i < years[0].size(); ++i) {
      const nlohmann::json& figure = schedule["years"][y - 1][years[0][i]];
      // What the CSV shows as an empty cell the JSON gives as null, with the key still present.
      if (years[y][i].empty()) {
        EXPECT_TRUE(figure.is_null()) << years[0][i];
      } else {
        EXPECT_EQ(figure.get<double>(), std::stod(years[y][i])) << years[0][i] << " of year " << y;
      }
    }
  }
  const nlohmann::json& summary = schedule["summary"];
  EXPECT_EQ(summary["payments"], payments.size() - 1);
  // The first row's amount serves as the level payment, which holds because these loans have more
  // than one payment.
  EXPECT_EQ(summary["level_payment"].get<double>(), std::stod(payments[1][3]));
  EXPECT_EQ(summary["last_payment"].get<double>(), std::stod(payments.back()[3]));
  // The key is left out, not set to null, for a loan with tax 0.
  EXPECT_EQ(summary.contains("effective_interest"), std::stof(loan.tax) != 0);
  EXPECT_EQ(schedule["terms"]["kind"], loan.balloon ? "balloon" : "conventional");
  EXPECT_EQ(schedule["terms"]["amount"].get<double>(), std::stod(loan.amount));
  EXPECT_EQ(schedule["terms"]["name"], loan.name);
  // Every figure has its two places, as the CSV has them.
  EXPECT_NE(text.find("\"balance\":" + payments[1][6] + "}"), std::string::npos);
  // Keys in one style, none that needs quoting in jq.
  EXPECT_TRUE(schedule["terms"].contains("first_month"));
  // A list of values still to visit takes the place of recursion. The pointers refer into
  // schedule, which stays unchanged until the loop ends.
  std::vector<const nlohmann::json*> objects = {&schedule};
  while (!objects.empty()) {
    const nlohmann::json& object = *objects.back();
    objects.pop_back();
    for (const auto& [key, value] : object.items()) {
      // Arrays are walked too, to reach the objects inside them. Their keys from items() are index
      // numbers, which the letters-only check would reject.
      if (object.is_object()) {
        EXPECT_EQ(key.find_first_not_of("abcdefghijklmnopqrstuvwxyz_"), std::string::npos) << key;
      }
      if (value.is_structured()) objects.push_back(&value);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Loans, ScheduleCommandTest, ::testing::ValuesIn(kLoans),
                         [](const ::testing::TestParamInfo<Loan>& info) {
                           std::string name;
                           // gtest allows letters, digits and underscores in a name: "thirty
                           // years, tax" becomes thirty_years__tax. The cast is needed because
                           // isalnum is undefined for a negative char.
                           for (char c : info.param.title) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return name;
                         });

TEST(ScheduleCommand, JsonWritesTheCentsAsPrinted) {
  ScratchFolder folder;
  const CommandRun run = runCommand(folder.path(), {"schedule", "--amount", "10000", "--rate", ".12", "--years",
                                                    "1", "--first-month", "11", "--first-year", "1985",
                                                    "--tax", ".22", "--format", "json"});
  // Searched as text, because parsing would lose the zeros of 100.00. One month's interest on
  // 10000 at .12 is 100.00, so 888.49 repays 788.49 and leaves 9211.51.
  EXPECT_NE(run.out.find(R"("payment":1,"month":11,"year":1985,"amount":888.49,"principal":788.49,)"
                         R"("interest":100.00,"balance":9211.51})"),
            std::string::npos)
      << run.out;
  // The rate after tax as a percentage: 12 x (1 - .22) = 9.36.
  EXPECT_NE(run.out.find(R"("effective_interest":9.36})"), std::string::npos);
}

TEST(ScheduleCommand, PrintoutDateIsTheSuitesDateAndDateOptionLeavesItAlone) {
  ScratchFolder folder;
  const std::vector<std::string> loan = {"schedule", "--amount", "1000", "--rate", ".1", "--years", "1",
                                         "--first-month", "1", "--first-year", "2020"};
  // Without --date the printout must show the date stored for this folder, so the expected text is
  // read from there and not written out.
  const CommandRun suiteDate = runCommand(folder.path(), loan);
  EXPECT_NE(suiteDate.out.find("   DATE: " + dateText(StoredDate(folder.path()).today()) + "\n"),
            std::string::npos);
  std::vector<std::string> dated = loan;
  // A leap day given with slashes, which the printout shows with dashes.
  dated.insert(dated.end(), {"--date", "02/29/1988"});
  const CommandRun given = runCommand(folder.path(), dated);
  EXPECT_NE(given.out.find("   DATE: 02-29-1988\n"), std::string::npos);
  // Only the three files of the test's own runs are present, so neither run stored a date or left
  // anything else behind.
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"stderr", "stdin", "stdout"}));
}

TEST(ScheduleCommand, OutputFileIsCreatedAndReplacedOnlyWithForce) {
  ScratchFolder folder;
  const std::vector<std::string> loan = {"schedule", "--amount", "1000", "--rate", ".1", "--years", "1",
                                         "--first-month", "1", "--first-year", "2020", "--format", "csv"};
  // Each call starts again from the same loan and adds its own options, so the runs differ just in
  // where and how they write.
  auto to = [&](std::vector<std::string> extra) {
    std::vector<std::string> arguments = loan;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return runCommand(folder.path(), arguments);
  };
  const CommandRun created = to({"-o", "out.csv"});
  EXPECT_EQ(created.exitStatus, 0);
  EXPECT_EQ(created.out, "");
  const std::string schedule = contentsOf(folder / "out.csv");
  EXPECT_EQ(schedule.substr(0, 8), "payment,");

  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // command runs.
  std::ofstream(folder / "out.csv") << "kept";
  const CommandRun refused = to({"-o", "out.csv"});
  EXPECT_EQ(refused.exitStatus, 2);
  EXPECT_EQ(refused.err, "quorvalex: -o out.csv: exists; add --force to replace it\n");
  EXPECT_EQ(contentsOf(folder / "out.csv"), "kept");

  EXPECT_EQ(to({"-o", "out.csv", "--force"}).exitStatus, 0);
  // Replacing gives the same bytes as the first run, with nothing left of the old contents.
  EXPECT_EQ(contentsOf(folder / "out.csv"), schedule);

  // A PDF goes to standard output when that is no terminal.
  std::vector<std::string> asPdf(loan.begin(), loan.end() - 1);
  // Swaps the format by dropping the last argument, so "csv" must remain the final entry of the
  // list above.
  asPdf.push_back("pdf");
  const CommandRun pdf = runCommand(folder.path(), asPdf);
  EXPECT_EQ(pdf.exitStatus, 0);
  EXPECT_EQ(pdf.out.substr(0, 5), "%PDF-");

  // A refused value leaves no file behind.
  EXPECT_EQ(to({"-o", "new.csv", "--rate", "2"}).exitStatus, 2);
  EXPECT_EQ(contentsOf(folder / "new.csv"), "");
  // The empty contents above could also come from an empty file; the listing shows that new.csv
  // was not created and that no other file remains from the runs before.
  EXPECT_EQ(folder.files(), (std::vector<std::string>{"out.csv", "stderr", "stdin", "stdout"}));
}

}  // namespace
}  // namespace qx
