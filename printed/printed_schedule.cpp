#include "printed/printed_schedule.h"

#include <string>
#include <vector>

#include "printed/printed_programs.h"
#include "date/calendar_date.h"
#include "printer/stop_signals.h"
#include "text/utf8.h"

namespace qx {

const PrinterProgramProfile kQX002Profile{
    .opening = {.titleRow = "Conventional Mortgage Amortization Schedule",
                .firstDescriptionRow = "THIS PROGRAM WILL AMORTIZE A CONVENTIONAL MORTGAGE AND PROVIDE",
                .blankRowsAfterTitle = 1,
                .blankRowsAfterDescription = 0},
    .termsDialog = kPrinterConventionalTerms,
    .printout = kConventionalPrintout,
    .printingNotice = "PRINTING ... please stand by ....",
    .emptyRowsBeforeClosingRow = 3,
};

const PrinterProgramProfile kQX004Profile{
    .opening = {.titleRow = "Balloon Mortgage Amortization Schedule",
                .firstDescriptionRow = "THIS PROGRAM WILL AMORTIZE A BALLOON MORTGAGE AND PROVIDE",
                .blankRowsAfterTitle = 1,
                .blankRowsAfterDescription = 0},
    .termsDialog = kPrinterBalloonTerms,
    .printout = kBalloonPrintout,
    .printingNotice = "PRINTING ... please stand by....",
    .emptyRowsBeforeClosingRow = 2,
};

namespace {

constexpr std::string_view kMenuProgram = "QX000";

// A refusal of the date question, or a printer failure: one line in reverse
// video right under the answer.
constexpr EntryErrorStyle kOneLineRefusal{.blankLineBefore = false, .lineEndsAfter = 1};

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
    const Result<CalendarDate, DateFault> typed = readDateText(answer);
    if (typed) {
      if (!date.setToday(*typed).isOk()) {
        showEntryError(console, " ***ERROR*** DATE NOT SAVED - SYSTEM DATE UNCHANGED ", kOneLineRefusal);
      }
      return;
    }
    showEntryError(console,
                   typed.error() == DateFault::noSuchDay
                       ? " ***ERROR*** NO SUCH DATE - RE-ENTER "
                       : " ***ERROR*** ENTER DATE AS MM-DD-YYYY, MM/DD/YYYY OR MM-DD-YY ",
                   kOneLineRefusal);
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

void showPrintingNotice(Console& console, const PrinterProgramProfile& profile) {
  console.clear();
  for (int i = 0; i < 10; ++i) console.printLine();
  console.print("\t\t");
  console.printLine(profile.printingNotice);
  // The notice stands while the copies print.
  console.flush();
}

// Under the printing notice, while another run holds the printer.
void showPrinterInUse(Console& console) {
  console.print("\t\t");
  console.printLine("WAITING FOR THE PRINTER - IN USE BY ANOTHER RUN");
  console.flush();
}

// The copies, the last form feed and the close. A signal to stop while
// printing ends the printout at a line end (the report marks it) and the
// run with Interrupted; one that comes after the last line only ends the run.
Status printSchedule(Runtime& runtime, const PrinterProgramProfile& profile, const RuleTexts& rules,
                     const ScheduleAddress& address, const LoanTerms& terms, int16_t copiesAnswer) {
  DeferredStopSignals stopSignals;
  runtime.printer.onWaiting([&console = runtime.console] { showPrinterInUse(console); });
  int16_t copies = 0;
  const auto journal = [&](const Status& outcome) {
    if (runtime.journal == nullptr) return;
    runtime.journal->record({.borrower = address.scheduleName,
                             .destination = runtime.printer.destinationName(),
                             .pages = runtime.printer.pagesPrinted(),
                             .copies = copies,
                             .outcome = outcome,
                             .arithmetic = std::string(journalNameOf(runtime.arithmetic)),
                             .said = runtime.printer.saidByDestination()});
  };
  try {
    const SchedulePrintout printout{.printer = runtime.printer,
                                    .date = runtime.date,
                                    .rules = rules,
                                    .address = address,
                                    .profile = profile.printout,
                                    .copiesAnswer = copiesAnswer};
    withArithmetic(runtime.arithmetic, [&]<class A>() {
      copies = printScheduleCopies(printout, computeLoan<A>(terms, profile.printout.levelPayment));
    });
  } catch (const PrintoutInterrupted& interrupted) {
    copies = interrupted.copiesSent;
    journal(Status::failure("interrupted by signal " + std::to_string(interrupted.signal)));
    throw;
  }
  // The printer is closed before the closing row: a command's failure is
  // known only once it has ended.
  const Status printed = runtime.printer.close();
  journal(printed);
  if (int signal = DeferredStopSignals::take()) throw Interrupted{signal};
  return printed;
}

// The reason on one row in reverse video, cut to the screen's width by
// display columns, never inside a character; then a key before the menu
// comes back.
void showPrinterFailure(Console& console, std::string_view reason) {
  std::string line = " PRINTER FAILED: " + std::string(reason) + " ";
  if (displayWidth(line) > kColumns) line = std::string(leadingColumns(line, kColumns - 4)) + "... ";
  showEntryError(console, line, kOneLineRefusal);
  console.print("PRESS ANY KEY TO RETURN TO THE MENU");
  console.showCursor();
  console.readKey();
}

}  // namespace

Transfer runPrinterSchedule(Runtime& runtime, const PrinterProgramProfile& profile) {
  Console& console = runtime.console;
  showOpeningBlock(console, profile.opening);
  const RuleTexts rules = makeRuleTexts();
  askScheduleDate(console, runtime.date);
  ScheduleAddress address = askAddress(console);
  LoanTerms terms = enterLoanTerms(console, profile.termsDialog, profile.printout.levelPayment, runtime.arithmetic);
  int16_t copiesAnswer = console.askInteger("HOW MANY COPIES OF SCHEDULE ARE TO BE PRINTED");
  showPrintingNotice(console, profile);
  const Status printed = printSchedule(runtime, profile, rules, address, terms, copiesAnswer);

  for (int i = 0; i < profile.emptyRowsBeforeClosingRow; ++i) console.printLine();
  if (!printed.isOk()) {
    showPrinterFailure(console, printed.reason());
  } else {
    writeEndOfSchedule(console, rules);
  }
  return Transfer::handOver(kMenuProgram);
}

Transfer runQX002(Runtime& runtime) { return runPrinterSchedule(runtime, kQX002Profile); }

Transfer runQX004(Runtime& runtime) { return runPrinterSchedule(runtime, kQX004Profile); }

}  // namespace qx
