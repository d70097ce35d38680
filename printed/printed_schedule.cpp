#include "printed/printed_schedule.h"

#include <string>

#include "printed/printed_programs.h"
#include "date/calendar_date.h"
#include "schedule/amortization.h"
#include "schedule/calendar_walk.h"

namespace qx {

constinit const PrinterScheduleProfile kConventionalPrinterSchedule{
    "Conventional Mortgage Amortization Schedule",
    "THIS PROGRAM WILL AMORTIZE A CONVENTIONAL MORTGAGE AND PROVIDE",
    kPrinterConventionalTerms,
    true,
    kStandardRoundUpAddend,
    "PRINTING ... please stand by ....",
    PrintedReportStyle{4, false},
    3,
};

constinit const PrinterScheduleProfile kBalloonPrinterSchedule{
    "Balloon Mortgage Amortization Schedule",
    "THIS PROGRAM WILL AMORTIZE A BALLOON MORTGAGE AND PROVIDE",
    kPrinterBalloonTerms,
    false,
    0,
    "PRINTING ... please stand by....",
    PrintedReportStyle{0, true},
    2,
};

namespace {

constexpr std::string_view kMenuProgram = "QX000";

void showOpening(Console& console, const PrinterScheduleProfile& profile) {
  console.clear();
  console.printLine("QUORVALEX");
  console.printLine(std::string(profile.titleRow.size(), '-'));
  console.printLine(profile.titleRow);
  console.printLine();
  console.printLine(profile.descriptionRow);
  console.printLine("TAX BENEFIT PROJECTIONS FOR EACH YEAR OF THE LOAN.");
}

// Beep and one line in reverse video, in the manner of the terms dialog.
void showRefusal(Console& console, std::string_view message) {
  console.beep();
  console.reverseVideo();
  console.print(message);
  console.normalVideo();
  console.endLine();
}

// Asked until the answer is empty or a real date. A date that the store
// cannot keep is reported, and the date stays as it was.
void askScheduleDate(Console& console, DateService& date) {
  console.printLine();
  console.print("    System date is currently: ");
  console.printLine(dateText(date.today()));
  console.printLine();
  for (;;) {
    console.printLine("    Enter Date for this Schedule as     MM-DD-19YY");
    std::string answer = console.askText("    or press RETURN to use System Date: ", false);
    if (answer.empty()) return;
    if (std::optional<CalendarDate> typed = parseDateText(answer)) {
      if (!date.setToday(*typed).isOk()) {
        showRefusal(console, " ***ERROR*** DATE NOT SAVED - SYSTEM DATE UNCHANGED ");
      }
      return;
    }
    showRefusal(console, " ***ERROR*** ENTER DATE AS MM-DD-YYYY, MM/DD/YYYY OR MM-DD-YY ");
    console.printLine();
  }
}

ScheduleAddress askAddress(Console& console) {
  ScheduleAddress address;
  console.printLine();
  address.scheduleName = console.askLine("NAME FOR SCHEDULE: ");
  console.printLine();
  address.streetAddress = console.askLine("STREET ADDRESS: ");
  console.printLine();
  address.cityStateZip = console.askLine("CITY - STATE - ZIP: ");
  console.printLine();
  console.printLine();
  return address;
}

void showPrintingNotice(Console& console, const PrinterScheduleProfile& profile) {
  console.clear();
  for (int i = 0; i < 10; ++i) console.printLine();
  console.print("\t\t");
  console.printLine(profile.printingNotice);
}

AmortizationTable tableForCopy(const LoanTerms& terms, const PrinterScheduleProfile& profile) {
  float levelPayment = terms.monthlyPayment;
  if (profile.computesLevelPayment) {
    levelPayment = computeLevelPayment(terms.loanAmount, terms.annualRate, terms.termYears,
                                       profile.paymentRoundUpAddend);
  }
  return buildAmortizationTable(terms.loanAmount, terms.annualRate, terms.termYears, levelPayment);
}

// An answer of 1 or less prints one copy. A printer that has failed gets no
// further copies.
void printCopies(PrintedScheduleReport& report, const Printer& printer, const LoanTerms& terms,
                 const PrinterScheduleProfile& profile, int16_t copiesAnswer) {
  int16_t copiesPrinted = 0;
  for (;;) {
    report.beginCopy();
    AmortizationTable table = tableForCopy(terms, profile);
    report.printPaymentSummary(table);
    walkCalendarYears(table, terms, report);
    ++copiesPrinted;
    bool another = copiesAnswer > copiesPrinted && printer.status().isOk();
    report.endCopy(another);
    if (!another) return;
  }
}

// The reason on one row in reverse video, cut to the screen's width; then
// a key before the menu comes back.
void showPrinterFailure(Console& console, std::string_view reason) {
  std::string line = " PRINTER FAILED: " + std::string(reason) + " ";
  if (line.size() > Console::kColumns) line = line.substr(0, Console::kColumns - 4) + "... ";
  console.beep();
  console.reverseVideo();
  console.print(line);
  console.normalVideo();
  console.endLine();
  console.print("PRESS ANY KEY TO RETURN TO THE MENU");
  console.showCursor();
  console.readKey();
}

}  // namespace

Transfer runPrinterSchedule(Runtime& runtime, const PrinterScheduleProfile& profile) {
  Console& console = runtime.console;
  showOpening(console, profile);
  const RuleTexts rules = makeRuleTexts();
  askScheduleDate(console, runtime.date);
  ScheduleAddress address = askAddress(console);
  LoanTerms terms = enterLoanTerms(console, profile.termsDialog);
  int16_t copiesAnswer = console.askInteger("HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED");
  showPrintingNotice(console, profile);

  runtime.printer.setDocumentTitle(address.scheduleName);
  PrintedScheduleReport report(runtime.printer, runtime.date, rules, address, terms,
                               profile.reportStyle);
  printCopies(report, runtime.printer, terms, profile, copiesAnswer);
  // The last form feed goes out and the printer is closed before the closing
  // row: a command's failure is known only once it has ended.
  report.endRun();
  const Status printed = runtime.printer.close();

  for (int i = 0; i < profile.emptyRowsBeforeClosingRow; ++i) console.printLine();
  if (!printed.isOk()) {
    showPrinterFailure(console, printed.reason());
  } else {
    console.printLine(rules.starRule + "END OF SCHEDULE" + rules.starRule);
  }
  return Transfer::handOver(kMenuProgram);
}

Transfer runQX002(Runtime& runtime) { return runPrinterSchedule(runtime, kConventionalPrinterSchedule); }

Transfer runQX004(Runtime& runtime) { return runPrinterSchedule(runtime, kBalloonPrinterSchedule); }

}  // namespace qx
