/*
 * Turns computed loans into the bytes of one chosen format: a printed schedule, CSV, JSON, an SVG
 * chart or a PDF report. makeScheduleWriter picks a writer from the settings; the caller hands it
 * loans through writeLoan and ends with finish, which closes the output. The CSV and JSON writers
 * pass a row object to walkScheduleRows, whose payment and year callbacks write straight into a
 * row buffer over the output. CSV header and cells are built in separate places from the same
 * flags, so a change to one column set has to be made in both. The writers hold the output by
 * reference, so it has to outlive them.
 */
#include "export/schedule_writers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <initializer_list>
#include <vector>

#include "date/calendar_date.h"
#include "drawings/drawings.h"
#include "export/cash_flow_text.h"
#include "export/figure_text.h"
#include "export/json_object.h"
#include "export/output_destination.h"
#include "export/row_text.h"
#include "export/schedule_figures.h"
#include "export/term_texts.h"
#include "export/whole_payment_figures.h"
#include "pdf/pdf_printer.h"
#include "printer/stop_signals.h"
#include "printer/text_printer.h"
#include "printout/schedule_printout.h"
#include "report/schedule_body.h"
#include "schedule/calendar_walk.h"
#include "schedule/schedule_rows.h"

namespace qx {

// The first character decides, except for a minus, where the second does too: "-5" stays a number,
// "-A1" counts as a formula, and a lone "-" is plain text. Empty text is answered first because
// front() needs a character.
bool readAsFormula(std::string_view text) {
  if (text.empty()) return false;
  switch (text.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
      return true;
    case '-':
      return text.size() > 1 && !(text[1] >= '0' && text[1] <= '9');
    default:
      return false;
  }
}

// The apostrophe goes on before the quoting, so it ends up inside the quotes: =A1,"x" comes out as
// "'=A1,""x""". Doing it the other way round would put the apostrophe outside the quoted field and
// break the cell apart at its comma.
std::string csvField(std::string_view text) {
  // A spreadsheet would run it: a leading apostrophe keeps it text.
  const std::string cell = readAsFormula(text) ? "'" + std::string(text) : std::string(text);
  // Quotes are added just for the characters that would end a cell or a row early; other text goes
  // out unchanged.
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

namespace {

// "5,000 loans": a portfolio document's title, which no one borrower names.
std::string loanCountText(long count) { return groupedWhole(count) + (count == 1 ? " loan" : " loans"); }

// The printout of the printer program, copies and form feeds included.
class PrintoutWriter : public ScheduleWriter {
 public:
  // Takes over the printer but borrows the output and the date service, which have to outlive it.
  // The printer prints to this same output through its destination, so the output is reached in
  // two ways: by the printer for the pages and by finish() to close it.
  PrintoutWriter(std::unique_ptr<Printer> printer, ByteOutput& output, DateService& date,
                 const ScheduleWriterSettings& settings)
      : printer_(std::move(printer)), output_(output), date_(date), copies_(settings.copies),
        portfolio_(settings.withId) {}

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
    // Built anew for each loan because the address and the profile belong to the loan, while the
    // printer, the rules and the copies answer are shared by the whole run.
    const SchedulePrintout printout{.printer = *printer_,
                                    .date = date_,
                                    .rules = rules_,
                                    .address = request.address,
                                    .profile = printoutProfileOf(request.terms.kind),
                                    .copiesAnswer = copies_};
    withComputedLoan(loan, [&](const auto& computed) { printScheduleCopies(printout, computed); });
    ++loans_;
  }
  Status finish() override {
    // The title waits until now because the count is known only after the last loan, and it has to
    // be set before the printer closes the document.
    if (portfolio_) printer_->setDocumentTitle(loanCountText(loans_));
    // The printer is closed ahead of the output it prints to, and its failure does not return
    // early, so the output is closed in either case.
    Status printed = printer_->close();
    // A failed output's own reason says more than the printer's.
    Status closed = output_.close();
    return closed.isOk() ? printed : closed;
  }

 private:
  std::unique_ptr<Printer> printer_;
  ByteOutput& output_;
  DateService& date_;
  int16_t copies_;
  bool portfolio_;
  long loans_ = 0;
  const RuleTexts rules_ = makeRuleTexts();
};

// The figures that repeat from payment to payment, written once each.
template <class A>
struct KeptPaymentFigures {
  KeptFigure<float> year{0};
  KeptFigure<typename A::Money> amount{2};
};

void appendInteger(std::string& out, int value) {
  // Sixteen characters hold any 32-bit int, the longest being "-2147483648" with 11, so to_chars
  // cannot run out of room and its error code is not looked at.
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // A length, not two pointers: the pointer pair goes through replace().
  out.append(digits, static_cast<size_t>(end - digits));
}

// The cells with commas between them.
void appendCells(std::string& row, std::initializer_list<std::string> cells) {
  // No comma goes before the first cell or after the last, so a caller that continues a row adds
  // its own. An empty text still takes its place: "a", "" and "b" give "a,,b".
  bool first = true;
  for (const std::string& cell : cells) {
    if (!first) row += ',';
    row += cell;
    first = false;
  }
}

// ---- A loan that changes, in CSV and JSON --------------------------------

// A payment's date, "2026-01-15", written at `at` (room for 24 bytes): a
// monthly one falls on the 1st. Written in place: a row of each payment has one.
template <class A>
char* writePaymentDate(char* at, const ScheduleLineOf<A>& line) {
  // Needs a number from 0 to 99: 7 becomes "07". A larger one would give a first character that is
  // no digit.
  const auto twoDigits = [](char* p, int n) {
    *p++ = static_cast<char>('0' + n / 10);
    *p++ = static_cast<char>('0' + n % 10);
    return p;
  };
  const int year = static_cast<int>(line.calendarYear);
  // Small years take the slower way through isoDateText, because the number written below is not
  // padded to four digits. The test also catches a negative year, which the unsigned cast below
  // would turn into a huge number. The 24 caps the copy at the room the caller promised.
  if (year < 1000) return at + isoDateText(CalendarDate{year, line.month, line.day}).copy(at, 24);
  at = writeWholeNumber(at, static_cast<uint64_t>(year));
  *at++ = '-';
  at = twoDigits(at, line.month);
  *at++ = '-';
  return twoDigits(at, line.day);
}

// Each step's rate as a decimal fraction ("0.05"), made once a loan; a loan
// that does not change has its one rate.
template <class A>
std::vector<std::string> stepRatesOf(const ComputedLoanOf<A>& loan) {
  // Decided at compile time, since the list of changes is read just for the exact arithmetic.
  if constexpr (A::kind == Arithmetic::exact) {
    if (loan.changes()) {
      std::vector<std::string> rates;
      // One entry per change, in the table's order, so that a payment line's step can be used as
      // the index into this list.
      for (const PaymentChange& change : loan.table.changes) rates.push_back(exactText(normalized(change.rate)));
      return rates;
    }
  }
  // A list of one, which rateOf gives back for whatever step a line names.
  return {termTextsOf(loan).rate};
}

// The rate of a payment's step.
template <class A>
const std::string& rateOf(const ScheduleLineOf<A>& line, const std::vector<std::string>& rates) {
  // A step past the end takes the last rate. The list must not be empty: size() - 1 would wrap to
  // the largest size_t and the index would run outside it.
  return rates[std::min(static_cast<size_t>(line.step), rates.size() - 1)];
}

// Each step, "61 2031-01-01 0.05 1122.64", with ';' between.
std::string changesCell(const ComputedLoanOf<ExactCents>& loan) {
  std::string cell;
  for (const PaymentChange& change : loan.table.changes) {
    // The separator goes before each step but the first. Semicolons and spaces need no quoting in
    // CSV, so the steps can share one cell.
    if (!cell.empty()) cell += ';';
    cell += std::to_string(change.fromPayment) + ' ' + isoDateText(loan.changing->calendar.dateOf(change.fromPayment)) +
            ' ' + exactText(normalized(change.rate)) + ' ' + figureText(change.payment);
  }
  return cell;
}

// The cells of kChangingLoanColumns; empty ones for a loan that does not change.
template <class A>
std::string changingLoanCells(const ComputedLoanOf<A>& loan) {
  if constexpr (A::kind == Arithmetic::exact) {
    if (loan.changes()) {
      const PaymentChange& highest = loan.changing->highest;
      const ExactAmortizationTable& table = loan.table;
      std::string cells = "," + figureText(highest.payment) + "," + std::to_string(highest.fromPayment) + "," +
                          exactText(normalized(highest.rate)) + ",";
      // When no payment falls short of its interest, the first-payment cell stays empty and the
      // count is a plain 0, so a sum over the column still works.
      if (table.shortPayments > 0) {
        cells += std::to_string(table.firstShortPayment) + "," + std::to_string(table.shortPayments);
      } else {
        cells += ",0";
      }
      return cells + "," + changesCell(loan);
    }
  }
  // Six commas, one ahead of each of the six cells the branch above writes: highest payment, its
  // first payment number, its rate, first short payment, count of short payments and the steps. A
  // cell added there needs a comma here, or later columns shift.
  return ",,,,,,";
}

// ---- The whole monthly payment's cells -------------------------------------

// The parts of a payment or a year, tax to mortgage insurance, then their total.
constexpr Cents PaymentParts::*kCsvParts[] = {&PaymentParts::propertyTax, &PaymentParts::insurance,
                                              &PaymentParts::hoa, &PaymentParts::mortgageInsurance};
// Four parts and their total make five cells. The buffer sizes for CSV rows and for the JSON parts
// are worked out from this count, so a part added to the list widens them too.
constexpr size_t kHousingCells = std::size(kCsvParts) + 1;

// ",tax,insurance,hoa,mortgage insurance,total" of `parts`, or empty cells
// for a loan without them; `p` has room for kHousingCells figures.
char* writePartCells(char* p, const PaymentParts* parts) {
  for (Cents PaymentParts::*part : kCsvParts) {
    *p++ = ',';
    // Without parts the commas still go out, five in a row, which keeps the row as wide as its
    // header.
    if (parts != nullptr) p = writeFigure(p, parts->*part);
  }
  *p++ = ',';
  if (parts != nullptr) p = writeFigure(p, parts->total());
  return p;
}

// Payments count from 1 and the list from 0, so payment 1 is read at index 0. Null comes back for
// a loan without a home, for a number below 1 and for one past the end of the list. The pointer
// leads into the optional passed in, so that has to be the loan's own and not a temporary.
const PaymentParts* partsOfPayment(const std::optional<HousingFigures>& housing, int number) {
  if (!housing || number < 1 || static_cast<size_t>(number) > housing->payments.size()) return nullptr;
  return &housing->payments[static_cast<size_t>(number - 1)];
}

// Looks the year up by its number rather than by position, so the list may start at any year. Null
// means no home or no such year, which CSV shows as empty cells and JSON by leaving the members
// out. The pointer lives as long as the optional passed in.
const PaymentParts* partsOfYear(const std::optional<HousingFigures>& housing, int year) {
  if (!housing) return nullptr;
  for (const YearParts& parts : housing->years) {
    if (parts.year == year) return &parts.sum;
  }
  return nullptr;
}

// "automatic_termination": how the mortgage insurance ends, for CSV and JSON.
std::string_view insuranceEndKey(InsuranceEnd end) {
  // The switch has no default, so a compiler can warn when an enumerator is added without a key.
  // These keys are part of the output's format, and readers of CSV and JSON depend on their
  // spelling.
  switch (end) {
    case InsuranceEnd::notRequired:
      return "not_required";
    case InsuranceEnd::automaticTermination:
      return "automatic_termination";
    case InsuranceEnd::finalTermination:
      return "final_termination";
    case InsuranceEnd::loanRepaid:
      return "loan_repaid";
  }
  return "";
}

std::string loanToValueText(const Decimal& loanToValue) {
  std::string text;
  appendPlainDecimal(text, loanToValue, kLoanToValuePlaces);
  return text;
}

// The month of the last payment that carries mortgage insurance, or nothing.
std::optional<PaymentMonth> insuranceEndMonth(const HousingFigures& housing, PaymentMonth first) {
  // The dereference below relies on insuranceCharged() being true only where insurance is present.
  if (!housing.insuranceCharged()) return std::nullopt;
  return monthOfPayment(housing.insurance->lastCharged, first);
}

// The by-loan cells of kHousingLoanColumns, each after a comma.
std::string housingLoanCells(const std::optional<HousingFigures>& housing, PaymentMonth first) {
  // The column text starts with a comma, as it is joined to the header before it, so it holds one
  // comma per column. Counting them gives as many empty cells as there are columns, and a column
  // added to the text is followed here by itself.
  if (!housing) return std::string(std::count(kHousingLoanColumns.begin(), kHousingLoanColumns.end(), ','), ',');
  const HousingSummary& summary = housing->summary;
  const std::optional<PaymentMonth> ends = insuranceEndMonth(*housing, first);
  std::string cells = ",";
  // Eleven cells in the order of kHousingLoanColumns; a figure the loan lacks becomes an empty
  // text and is not skipped. How the insurance ends is shown only with a premium other than zero,
  // while the starting loan-to-value needs just the insurance figures.
  appendCells(cells, {figureText(summary.first.total()),
                      summary.insuranceStops ? figureText(summary.afterInsurance.total()) : "",
                      ends ? monthText(*ends) : "",
                      housing->insurance && housing->monthlyPremium.value != 0
                          ? std::string(insuranceEndKey(housing->insurance->end))
                          : "",
                      housing->insurance ? loanToValueText(housing->insurance->startLoanToValue) : "",
                      figureText(summary.overLoan.principalAndInterest), figureText(summary.overLoan.propertyTax),
                      figureText(summary.overLoan.insurance), figureText(summary.overLoan.hoa),
                      figureText(summary.overLoan.mortgageInsurance), figureText(summary.overLoan.total())});
  return cells;
}

// ---- The cost of credit's cells and members ---------------------------------

// A percent as the Loan Estimate shows it, a plain decimal for CSV and JSON.
std::string disclosedPercentFigure(Quad percent) { return exactText(disclosedPercent(percent)); }

// The by-loan cells of kCreditLoanColumns, each after a comma.
std::string creditLoanCells(const std::optional<CostOfCredit>& credit) {
  // Same rule as for the home's cells: as many commas as the column text holds, so a loan without
  // cost figures keeps the row's width.
  if (!credit) return std::string(std::count(kCreditLoanColumns.begin(), kCreditLoanColumns.end(), ','), ',');
  std::string cells = ",";
  // Twelve cells in the order of kCreditLoanColumns. Points and fees are added into one cell here,
  // where JSON gives them apart. An APR that could not be found leaves its cell empty, and the
  // last two cells are empty together when no APR was disclosed.
  appendCells(cells, {dateText(credit->terms.closingDate), credit->apr ? disclosedPercentFigure(credit->apr->percent) : "",
                      figureText(credit->financeCharge), figureText(credit->amountFinanced),
                      figureText(credit->totalOfPayments), exactText(credit->totalInterestPercent),
                      figureText(credit->inFiveYears.totalPaid), figureText(credit->inFiveYears.principalPaid),
                      figureText(credit->prepaidInterest.amount), figureText(credit->points + credit->terms.fees),
                      credit->disclosed ? exactText(credit->disclosed->disclosed) : "",
                      credit->disclosed ? (credit->disclosed->accurate() ? "yes" : "no") : ""});
  return cells;
}

// Writes one of three kinds of rows, chosen for the whole output: a row per loan, per year or per
// payment, with the per-loan choice winning over the per-year one. The flags are copied once, and
// the header and the cells both follow them, so loans of different kinds can share one table.
class CsvWriter : public ScheduleWriter {
 public:
  CsvWriter(const ScheduleWriterSettings& settings, ByteOutput& output)
      : output_(output),
        byYear_(settings.byYear),
        byLoan_(settings.byLoan),
        withId_(settings.withId),
        headerDue_(settings.header),
        scenarioColumns_(settings.scenarioColumns),
        changingColumns_(settings.changingColumns),
        housingColumns_(settings.housingColumns),
        creditColumns_(settings.creditColumns) {}

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
    writeHeaderOnce();
    // Hands over the loan in the arithmetic it was computed with, so the lambda and the templates
    // below it are compiled once for each arithmetic.
    withComputedLoan(loan, [&](const auto& computed) {
      if (byLoan_) {
        writeLoanRow(request, computed);
      } else {
        writeRows(request, computed);
      }
    });
  }
  // An output with no loan still has its header.
  Status finish() override {
    writeHeaderOnce();
    return output_.close();
  }

 private:
  // The loan's rows, each written as the walk makes it.
  template <class A>
  struct CsvRows {
    RowText& row;
    std::string lead;  // the id and its comma, or nothing
    bool byYear;
    bool projected;
    bool extraColumn;
    bool housingColumns;
    const std::optional<HousingFigures>& housing;
    KeptPaymentFigures<A> kept;
    // With the columns of a loan that changes: the rate of each step.
    std::vector<std::string> rates;

    // The walk reports payments and years alike, and each callback drops what the output did not
    // ask for. Choosing here keeps one walk for both kinds of rows.
    void payment(int number, const ScheduleLineOf<A>& line) {
      if (byYear) return;
      // Depends on the capacity writeRows reserves for the lead. A CsvRows filled elsewhere needs
      // the same reservation, even when the lead is empty.
      row.block(lead.data(), lead.size());
      // Room for five figures, two numbers and their commas, a date and the parts.
      char* p = row.room((8 + (housingColumns ? kHousingCells : 0)) * kPlainDecimalRoom + 32);
      // From here on p runs ahead of the row: the bytes belong to it only once placed() is told
      // where they end. Nothing checks the bounds on the way, so a cell added below has to be
      // counted in the room asked for above.
      p = writeWholeNumber(p, static_cast<uint64_t>(number));
      *p++ = ',';
      p = writeWholeNumber(p, static_cast<uint64_t>(line.month));
      *p++ = ',';
      p = kept.year.writeAt(p, line.calendarYear);
      *p++ = ',';
      p = kept.amount.writeAt(p, line.paymentAmount);
      *p++ = ',';
      p = writeFigure(p, line.principal);
      if (extraColumn) {
        *p++ = ',';
        p = writeFigure(p, line.extra);
      }
      *p++ = ',';
      p = writeFigure(p, line.interest);
      *p++ = ',';
      p = writeFigure(p, line.balance);
      // A filled list of rates is itself the sign that the date and rate columns were asked for;
      // there is no separate flag.
      if (!rates.empty()) {
        *p++ = ',';
        // The date is committed first because the rate goes through the row's own text(), which
        // takes a text of any length and so was not counted in the room.
        row.placed(writePaymentDate(p, line));
        row.character(',').text(rateOf(line, rates));
        // Appending through the row leaves the old p out of date, so a new position is asked for.
        // It covers the home's cells, if there are some, and the 2 bytes of the line end.
        p = row.room(2 + (housingColumns ? kHousingCells * kPlainDecimalRoom : 0));
      }
      if (housingColumns) p = writePartCells(p, partsOfPayment(housing, number));
      // Copies exactly two bytes, without the literal's closing zero.
      std::memcpy(p, "\r\n", 2);
      row.placed(p + 2);
      stopAfterRow(row);
    }

    void year(const YearRowOf<A>& year) {
      if (!byYear) return;
      const YearTotalsOf<A>& totals = year.totals;
      row.text(lead).whole(year.calendarYear);
      // Both figures of the year come first and then both running sums, the order the year columns
      // have to follow.
      for (const typename A::Money figure :
           {totals.yearPrincipal, totals.yearInterest, totals.toDatePrincipal, totals.toDateInterest}) {
        row.character(',').figure(figure);
      }
      row.character(',');
      // The tax savings, or empty cells when the tax is not projected.
      if (projected) {
        row.figure(totals.yearTaxSaving).character(',').figure(totals.toDateTaxSaving);
      } else {
        // One comma between two empty cells. With the comma above, the row has the same width as
        // one with both tax savings.
        row.character(',');
      }
      if (housingColumns) {
        // The row holds the year as a floating figure and the home's years are whole numbers, so
        // it is rounded to the nearest one before the lookup.
        const int calendarYear = static_cast<int>(std::lround(year.calendarYear));
        row.placed(writePartCells(row.room(kHousingCells * kPlainDecimalRoom), partsOfYear(housing, calendarYear)));
      }
      row.text("\r\n");
      stopAfterRow(row);
    }
  };

  template <class A>
  void writeRows(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
    RowText row(output_);
    // The rows borrow the buffer and the loan's housing figures, which both outlast the walk
    // below. The rates start empty and are filled just when their columns were asked for.
    CsvRows<A> rows{.row = row,
                    .lead = withId_ ? csvField(request.id) + "," : "",
                    .byYear = byYear_,
                    .projected = taxProjected(loan.terms),
                    .extraColumn = scenarioColumns_,
                    .housingColumns = housingColumns_,
                    .housing = loan.housing,
                    .kept = {},
                    .rates = {}};
    // Decided by the output's columns and not by the loan: a loan that does not change gets a list
    // with its one rate, so its rows carry a date and a rate too and line up with the others.
    if (changingColumns_) rows.rates = stepRatesOf(loan);
    // Room to be read as one block (RowText::block).
    rows.lead.reserve(RowText::kBlock);
    // The walk drives the output by calling payment() and year() on the rows. A stop signal leaves
    // it as an exception thrown from one of those callbacks.
    walkScheduleRows(loan.table, loan.terms, rows);
  }

  // One row: what the loan comes to, and with a scenario the loan as agreed.
  template <class A>
  void writeLoanRow(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
    const LoanOutcomeOf<A> outcome = loan.outcome();
    // The first column is the id whatever withId_ says, and a loan without one is called "1". It
    // goes through csvField because an id may hold commas or start like a formula.
    std::string text = csvField(request.id.empty() ? "1" : request.id);
    text += ',';
    appendInteger(text, outcome.payments);
    text += ',';
    appendCells(text, {figureText(loan.table.levelPayment), figureText(loan.table.finalPayment),
                       monthText(outcome.payoff), figureText(outcome.totalInterest)});
    if (scenarioColumns_) {
      if (loan.hasScenario()) {
        const ScenarioSavings savings = loan.savings();
        text += ',';
        appendInteger(text, savings.agreed.payments);
        text += ',';
        appendCells(text, {monthText(savings.agreed.payoff), figureText(savings.agreed.totalInterest),
                           figureText(savings.interestSaved())});
        text += ',';
        appendInteger(text, savings.paymentsSaved());
      } else {
        // Five commas for the five cells above: the agreed loan's payments, payoff and interest,
        // then the interest and the payments saved.
        text += ",,,,,";
      }
    }
    // The order of these three additions has to match the order in which writeHeaderOnce joins
    // their column names.
    if (changingColumns_) text += changingLoanCells(loan);
    if (housingColumns_) text += housingLoanCells(loan.housing, firstPaymentMonth(loan.terms));
    if (creditColumns_) text += creditLoanCells(loan.credit);
    output_.write(text + "\r\n");
  }

  // A signal to stop: the rows so far go out, then the run ends.
  static void stopAfterRow(RowText& row) {
    // Called after a row's line end, so an output cut off here ends with a whole row. The usual
    // case is a single look at the pending signal, cheap enough to make for each row.
    if (DeferredStopSignals::pending() == 0) [[likely]] return;
    row.flush();
    // The throw skips the rest of the walk, so the flush has to come before it for the buffered
    // rows to reach the output.
    throw Interrupted{DeferredStopSignals::take()};
  }

  void writeHeaderOnce() {
    // Starts false when the settings ask for no header and is cleared at the first call. Both
    // writeLoan and finish can therefore call this freely and at most one header goes out.
    if (!headerDue_) return;
    headerDue_ = false;
    std::string header;
    if (byLoan_) {
      // No "id," is added here, because a loan's row has its id column in any case.
      header = kLoanColumns;
      if (scenarioColumns_) header += kScenarioLoanColumns;
      if (changingColumns_) header += kChangingLoanColumns;
      if (housingColumns_) header += kHousingLoanColumns;
      if (creditColumns_) header += kCreditLoanColumns;
    } else {
      header = withId_ ? "id," : "";
      // Years win over the scenario: the extra column exists in payment rows alone, so a yearly
      // table has the same columns with or without a scenario.
      header += byYear_ ? kYearColumns : scenarioColumns_ ? kScenarioPaymentColumns : kPaymentColumns;
      // Date and rate belong to a single payment, and the year rows write neither, so their names
      // are left out by year.
      if (changingColumns_ && !byYear_) header += kChangingPaymentColumns;
      if (housingColumns_) header += byYear_ ? kHousingYearColumns : kHousingPaymentColumns;
    }
    output_.write(header + "\r\n");
  }

  ByteOutput& output_;
  bool byYear_;
  bool byLoan_;
  bool withId_;
  bool headerDue_;
  bool scenarioColumns_;
  bool changingColumns_;
  bool housingColumns_;
  bool creditColumns_;
};

// The scenario as given: the extra and the month it starts (null for the
// first payment), each lump sum and whether the loan still runs when it is
// due (one after the payoff is not needed, so not paid), and the chosen payment.
template <class A>
std::string scenarioJson(const ComputedLoanOf<A>& loan) {
  const Scenario& scenario = loan.terms.scenario;
  // The count with the scenario at work. Each lump's month is held against it below to tell
  // whether the loan is still running by then.
  const int payments = loan.savings().scenario.payments;
  std::vector<std::string> lumps;
  for (const LumpSum& lump : scenario.lumps) {
    lumps.push_back(JsonObject()
                        .number("amount", figureText(lump.amount))
                        .string("month", monthText(lump.month))
                        .raw("needed", paidByThen(lump.month, firstPaymentMonth(loan.terms), payments) ? "true" : "false")
                        .done());
  }
  JsonObject object;
  return object.number("extra", figureText(scenario.monthlyExtra))
      .stringOrNull("extra_from", scenario.extraFrom ? std::optional(monthText(*scenario.extraFrom)) : std::nullopt)
      .raw("lumps", jsonArray(lumps))
      .numberOrNull("chosen_payment",
                    scenario.chosenPayment ? std::optional(figureText(*scenario.chosenPayment)) : std::nullopt)
      .done();
}

std::string rateJson(Decimal rate) { return exactText(normalized(exactRate(rate))); }

// The answers of a loan that changes, as given.
void addChangingTerms(JsonObject& object, const LoanTerms& terms) {
  // These members exist for adjustable loans alone. The three after this block go out for any loan
  // whose terms change over time.
  if (terms.kind == LoanKind::adjustable) {
    std::vector<std::string> index;
    for (const IndexValue& value : terms.index) {
      index.push_back(JsonObject()
                          .number("rate", rateJson(value.rate))
                          .stringOrNull("from", value.from ? std::optional(monthText(*value.from)) : std::nullopt)
                          .done());
    }
    // The order has to follow the enumerators of the rate path, since the value is used as the
    // index with no check of its range. The same holds for the rounding, prepayment and frequency
    // names.
    constexpr const char* kPaths[] = {"index", "worst_case", "best_case"};
    object.number("fixed_years", exactText(terms.fixedYears))
        .number("adjust_months", exactText(terms.adjustMonths))
        .number("margin", rateJson(terms.margin))
        .raw("index", jsonArray(index))
        .string("rounding", kRateRoundings[static_cast<size_t>(terms.rounding)])
        .number("first_cap", rateJson(terms.firstCap))
        .number("periodic_cap", rateJson(terms.periodicCap))
        .number("lifetime_cap", rateJson(terms.lifetimeCap))
        .number("floor", rateJson(terms.rateFloor))
        .string("rate_path", kPaths[static_cast<size_t>(terms.ratePath)]);
  }
  object.number("interest_only_years", exactText(terms.interestOnlyYears))
      .string("prepay", kPrepayments[static_cast<size_t>(terms.prepay)])
      .string("frequency", kFrequencies[static_cast<size_t>(terms.frequency)]);
}

template <class A>
std::string termsJson(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
  const LoanTerms& terms = loan.terms;
  const TermTexts texts = termTextsOf(loan);
  JsonObject object;
  object.string("kind", kLoanKinds[static_cast<size_t>(terms.kind)])
      .number("amount", texts.amount)
      .number("rate", texts.rate)
      .number("years", exactText(terms.termYears))
      .number("first_month", exactText(terms.firstMonth))
      .number("first_year", exactText(terms.firstYear))
      .number("tax", texts.tax);
  // A balloon loan states its payment as a term of its own. The rate and the years behind it
  // follow only when that payment was computed, not when it was given.
  if (terms.kind == LoanKind::balloon) {
    object.number("payment", texts.payment);
    if (terms.paymentComputed) {
      object.number("payment_rate", texts.paymentRate)
          .number("amortized_years", exactText(terms.amortizationYears));
    }
  }
  if (loan.hasScenario()) object.raw("scenario", scenarioJson(loan));
  // These answers are added by what the terms say, while the summary's steps depend on the
  // computed loan's own changes().
  if (changesOverTime(terms)) addChangingTerms(object, terms);
  return object.string("name", request.address.scheduleName)
      .string("street", request.address.streetAddress)
      .string("city", request.address.cityStateZip)
      .done();
}

// A step of rate and payment as JSON.
std::string changeJson(const PaymentChange& change, const PaymentCalendar& calendar) {
  return JsonObject()
      .number("from_payment", std::to_string(change.fromPayment))
      .string("date", isoDateText(calendar.dateOf(change.fromPayment)))
      .number("rate", exactText(normalized(change.rate)))
      .number("payment", figureText(change.payment))
      .done();
}

// What a loan that changes comes to: its steps, its highest payment, the
// payments short of their interest.
void addChangingSummary(JsonObject& object, const ComputedLoanOf<ExactCents>& loan) {
  // Needs a loan whose changes() is true; summaryJson checks that first, and without it this would
  // dereference nothing.
  const LoanChanges& changing = *loan.changing;
  std::vector<std::string> steps;
  for (const PaymentChange& change : loan.table.changes) steps.push_back(changeJson(change, changing.calendar));
  object.raw("changes", jsonArray(steps));
  std::string highest = changeJson(changing.highest, changing.calendar);
  // Slips one more member in before the closing brace, the last character: {...,"payment":1122.64}
  // becomes {...,"payment":1122.64,"worst_case":true}. The leading comma is right because
  // changeJson always writes members, and it works only while no text follows that brace.
  highest.insert(highest.size() - 1, std::string(",\"worst_case\":") + (changing.worstCase ? "true" : "false"));
  object.raw("highest_payment", highest);
  // JSON says null where the CSV cells show an empty first payment and a count of 0.
  if (loan.table.shortPayments == 0) {
    object.null("short_of_interest");
  } else {
    object.raw("short_of_interest", JsonObject()
                                        .number("first_payment", std::to_string(loan.table.firstShortPayment))
                                        .string("date", isoDateText(changing.calendar.dateOf(loan.table.firstShortPayment)))
                                        .number("payments", std::to_string(loan.table.shortPayments))
                                        .done());
  }
}

// ---- The whole monthly payment in JSON ---------------------------------------

// A literal text copied in place, its length known where it is copied.
template <size_t N>
[[gnu::always_inline]] inline char* put(char* at, const char (&text)[N]) {
  // N counts the literal's closing zero, which is left behind: ,"month": is 9 characters, N is 10
  // and 9 bytes are copied. Meant for literals, since a filled char buffer would be copied to its
  // full size less one.
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}


std::string reachedJson(const std::optional<ValueShareReached>& reached, PaymentMonth first) {
  // The bare word null, which the caller adds with raw() so that it is not quoted.
  if (!reached) return "null";
  return JsonObject()
      .number("payment", std::to_string(reached->payment))
      .string("month", monthText(monthOfPayment(reached->payment, first)))
      .number("balance", figureText(reached->balance))
      .number("loan_to_value", loanToValueText(reached->loanToValue))
      .done();
}

std::string insuranceJson(const HousingFigures& housing, PaymentMonth first) {
  // Needs the insurance to be present; housingJson calls this only after checking it.
  const InsuranceTermination& insurance = *housing.insurance;
  JsonObject object;
  object.string("end", insuranceEndKey(insurance.end));
  // Without a charged premium there is no last payment, so both members are null together and a
  // reader can test either one.
  if (housing.insuranceCharged()) {
    object.number("last_payment", std::to_string(insurance.lastCharged))
        .string("last_month", monthText(monthOfPayment(insurance.lastCharged, first)));
  } else {
    object.null("last_payment").null("last_month");
  }
  object.number("midpoint", std::to_string(insurance.midpoint));
  // Two conditions: a payment to cancel from must be known and a premium must be charged, as there
  // is nothing to cancel otherwise.
  if (insurance.cancellationFrom && housing.insuranceCharged()) {
    object.raw("cancellation_from", JsonObject()
                                        .number("payment", std::to_string(*insurance.cancellationFrom))
                                        .string("month", monthText(monthOfPayment(*insurance.cancellationFrom, first)))
                                        .done());
  } else {
    object.null("cancellation_from");
  }
  return object.done();
}

std::string loanToValueJson(const InsuranceTermination& insurance, PaymentMonth first) {
  // Each of the four marks is given as scheduled and as actual, and is an object or null on its
  // own, so one may be reached while another is not.
  return JsonObject()
      .number("start", loanToValueText(insurance.startLoanToValue))
      .raw("cancellation_scheduled", reachedJson(insurance.scheduledCancellation, first))
      .raw("cancellation_actual", reachedJson(insurance.actualCancellation, first))
      .raw("termination_scheduled", reachedJson(insurance.scheduledTermination, first))
      .raw("termination_actual", reachedJson(insurance.actualTermination, first))
      .done();
}

// The word null goes through number() like a figure, which works because number() writes its text
// without quotes.
std::string optionalFigure(const std::optional<Cents>& figure) { return figure ? figureText(*figure) : "null"; }

// The home's figures, the first payment's parts and how they change, the
// sums over the loan, the mortgage insurance's end and the loan-to-value.
std::string housingJson(const HousingFigures& housing, PaymentMonth first) {
  const HomeCosts& costs = housing.costs;
  const HousingSummary& summary = housing.summary;
  JsonObject object;
  object.number("loan_amount", figureText(costs.loanAmount))
      .number("original_value", optionalFigure(costs.originalValue))
      .number("down_payment", optionalFigure(costs.downPayment))
      .number("property_tax_per_year", figureText(costs.propertyTaxPerYear))
      .number("insurance_per_year", figureText(costs.insurancePerYear))
      .number("hoa_per_month", figureText(costs.hoaPerMonth))
      .number("mortgage_insurance_per_month", figureText(housing.monthlyPremium))
      .raw("first_payment", partsJson(summary.first));
  // The key is written in both cases, as null when the insurance does not stop, so a reader finds
  // the same members for each home.
  if (summary.insuranceStops) {
    object.raw("mortgage_insurance_stops",
               JsonObject()
                   .number("payment", std::to_string(*summary.insuranceStops))
                   .string("month", monthText(monthOfPayment(*summary.insuranceStops, first)))
                   .raw("parts", partsJson(summary.afterInsurance))
                   .done());
  } else {
    object.null("mortgage_insurance_stops");
  }
  object.raw("over_loan", partsJson(summary.overLoan));
  if (housing.insurance) {
    object.raw("mortgage_insurance", insuranceJson(housing, first))
        .raw("loan_to_value", loanToValueJson(*housing.insurance, first));
  } else {
    // Both members hang on the same insurance figures, so they are null together.
    object.null("mortgage_insurance").null("loan_to_value");
  }
  return object.done();
}

// The parts' members of a payment or a year row, written in place at `p`,
// which has room for them (kJsonPartsRoom).
constexpr size_t kJsonPartsRoom = kHousingCells * kPlainDecimalRoom + 96;
// A payment's total is its "total_payment", a year's its "total_paid", as in CSV.
char* writePartsJson(char* p, const PaymentParts& parts, bool year) {
  // The five keys take 16, 13, 7, 22 and at most 17 bytes, 75 together, which fits the 96 that
  // kJsonPartsRoom adds to the figures. Each key brings its own leading comma, so the object must
  // already have a member.
  p = writeFigure(put(p, ",\"property_tax\":"), parts.propertyTax);
  p = writeFigure(put(p, ",\"insurance\":"), parts.insurance);
  p = writeFigure(put(p, ",\"hoa\":"), parts.hoa);
  p = writeFigure(put(p, ",\"mortgage_insurance\":"), parts.mortgageInsurance);
  return writeFigure(year ? put(p, ",\"total_paid\":") : put(p, ",\"total_payment\":"), parts.total());
}

// ---- The cost of credit in JSON -----------------------------------------------

std::string quadText(Quad value, int places) {
  std::string text;
  // The same count of places is used to round and to write, so the text shows the rounded value
  // with no further digits lost.
  appendPlainDecimal(text, roundedPercent(value, places), places);
  return text;
}

std::string disclosedJson(const CostOfCredit& cost) {
  if (!cost.disclosed) return "null";
  const DisclosedAprCheck& check = *cost.disclosed;
  JsonObject object;
  object.number("apr", exactText(check.disclosed))
      .raw("accurate", check.accurate() ? "true" : "false")
      .number("difference", quadText(check.rate.difference, 6))
      .number("tolerance", quadText(check.rate.tolerance, 3))
      .raw("within_tolerance", check.rate.accurate ? "true" : "false");
  if (check.mortgage) {
    const MortgageAprCheck& mortgage = *check.mortgage;
    // The disclosed finance charge is read without a check, so a mortgage check may be present
    // only where such a charge was given.
    object.raw("finance_charge",
               JsonObject()
                   .number("disclosed", figureText(*cost.terms.disclosedFinanceCharge))
                   .number("difference", figureText(mortgage.financeCharge.difference))
                   .raw("accurate", mortgage.financeCharge.accurate ? "true" : "false")
                   .number("apr_of_disclosed_charge", quadText(mortgage.aprOfDisclosedCharge, 6))
                   .raw("apr_results_from_charge", mortgage.resultsFromCharge ? "true" : "false")
                   .raw("apr_closer_than_charge", mortgage.closerThanCharge ? "true" : "false")
                   .done());
  } else {
    object.null("finance_charge");
  }
  return object.done();
}

// The loan as agreed's disclosures, what is paid at closing, the APR and
// how it was found, and a disclosed APR's check.
std::string costOfCreditJson(const CostOfCredit& cost) {
  const PrepaidInterest& prepaid = cost.prepaidInterest;
  JsonObject object;
  object.string("closing_date", dateText(cost.terms.closingDate))
      .number("points", exactText(cost.terms.points))
      .number("points_amount", figureText(cost.points))
      .number("fees", figureText(cost.terms.fees))
      .raw("prepaid_interest", JsonObject()
                                   .string("from", dateText(prepaid.from))
                                   .string("to", dateText(prepaid.to))
                                   .number("days", std::to_string(prepaid.days))
                                   .number("per_day", figureText(prepaid.perDay))
                                   .number("amount", figureText(prepaid.amount))
                                   .done())
      .number("prepaid_finance_charges", figureText(cost.prepaidFinanceCharges));
  // The two cases have different members: an APR that was found brings its unrounded value, its
  // iterations and whether the loan is irregular, while a missing one is null with the reason
  // beside it. The figures after this do not depend on it and are written either way.
  if (cost.apr) {
    object.number("apr", disclosedPercentFigure(cost.apr->percent))
        .number("apr_unrounded", quadText(cost.apr->percent, 6))
        .number("apr_iterations", std::to_string(cost.apr->iterations))
        .raw("irregular", cost.shape.irregular() ? "true" : "false");
  } else {
    object.null("apr").string("apr_failure", reasonOf(cost.aprFailure.kind));
  }
  object.number("finance_charge", figureText(cost.financeCharge))
      .number("amount_financed", figureText(cost.amountFinanced))
      .number("total_of_payments", figureText(cost.totalOfPayments))
      .number("total_interest", figureText(cost.totalInterest))
      .number("total_interest_percent", exactText(cost.totalInterestPercent))
      .number("mortgage_insurance", figureText(cost.mortgageInsurance))
      .raw("in_5_years", JsonObject()
                             .number("payments", std::to_string(cost.inFiveYears.payments))
                             .number("total_paid", figureText(cost.inFiveYears.totalPaid))
                             .number("principal_paid", figureText(cost.inFiveYears.principalPaid))
                             .done())
      .raw("disclosed", disclosedJson(cost));
  return object.done();
}

template <class A>
std::string summaryJson(const ComputedLoanOf<A>& loan) {
  const LoanOutcomeOf<A> outcome = loan.outcome();
  JsonObject object;
  object.number("payments", std::to_string(lastPaymentNumber(loan.table)))
      .number("level_payment", figureText(loan.table.levelPayment))
      .number("last_payment", figureText(loan.table.finalPayment))
      .number("total_interest", figureText(outcome.totalInterest))
      .string("payoff", monthText(outcome.payoff));
  // The key is left out when no tax is projected, unlike the yearly tax savings, which are then
  // written as null.
  if (taxProjected(loan.terms)) {
    object.number("effective_interest", freeNumberText(effectiveInterestPercentOf<A>(loan.terms)));
  }
  if (loan.hasScenario()) {
    // The baseline is the loan as agreed; the members above describe the loan with its scenario,
    // and the savings are the difference between the two.
    const ScenarioSavings savings = loan.savings();
    object
        .raw("baseline", JsonObject()
                             .number("level_payment", figureText(savings.agreedPayment))
                             .number("payments", std::to_string(savings.agreed.payments))
                             .string("payoff", monthText(savings.agreed.payoff))
                             .number("total_interest", figureText(savings.agreed.totalInterest))
                             .done())
        .number("interest_saved", figureText(savings.interestSaved()))
        .number("payments_saved", std::to_string(savings.paymentsSaved()));
  }
  // Settled at compile time because addChangingSummary takes the exact loan and would not compile
  // for another arithmetic.
  if constexpr (A::kind == Arithmetic::exact) {
    if (loan.changes()) addChangingSummary(object, loan);
  }
  return object.done();
}

// A JSON object of figures written in place, member by member; the keys
// are the writer's own names, which need no escaping.
class JsonFigures {
 public:
  // The braces are tied to the object's life: this writes the opening one and the destructor the
  // closing one. The row must outlive the object, and whatever is written to the row before the
  // object ends lands inside the braces.
  explicit JsonFigures(RowText& row) : row_(row) { row_.character('{'); }
  ~JsonFigures() { row_.character('}'); }
  // A copy would write a second closing brace when it was destroyed, so copying is ruled out.
  JsonFigures(const JsonFigures&) = delete;
  JsonFigures& operator=(const JsonFigures&) = delete;

  // The key; the member's value is written to the row that follows. Inline,
  // so that the key's length is known where it is copied.
  [[gnu::always_inline]] RowText& operator[](std::string_view key) {
    // Each use of the brackets writes a key, so a name must be used once and its value written
    // before the next one. The comma goes ahead of every key but the first.
    row_.text(first_ ? "\"" : ",\"").text(key).text("\":");
    first_ = false;
    return row_;
  }

 private:
  RowText& row_;
  bool first_ = true;
};


// The most one payment's object takes: eight figures and their keys.
constexpr size_t kJsonPaymentRoom = 8 * kPlainDecimalRoom + 128;

// One payment's object written in place at `p`, which has kJsonPaymentRoom
// bytes; returns its end. The keys are the writer's own, which need no escaping.
template <class A>
char* writePaymentJson(char* p, int number, const ScheduleLineOf<A>& line, bool withExtra,
                       KeptPaymentFigures<A>& kept, const PaymentParts* parts) {
  // The keys and braces below come to 84 bytes with the extra, within the 128 that
  // kJsonPaymentRoom allows beside its eight figures. A longer or an added key has to be counted
  // against that.
  p = writeWholeNumber(put(p, "{\"payment\":"), static_cast<uint64_t>(number));
  p = writeWholeNumber(put(p, ",\"month\":"), static_cast<uint64_t>(line.month));
  p = kept.year.writeAt(put(p, ",\"year\":"), line.calendarYear);
  p = kept.amount.writeAt(put(p, ",\"amount\":"), line.paymentAmount);
  p = writeFigure(put(p, ",\"principal\":"), line.principal);
  if (withExtra) p = writeFigure(put(p, ",\"extra\":"), line.extra);
  p = writeFigure(put(p, ",\"interest\":"), line.interest);
  p = writeFigure(put(p, ",\"balance\":"), line.balance);
  if (parts != nullptr) p = writePartsJson(p, *parts, false);
  *p++ = '}';
  return p;
}

// The payments as a JSON array written as the walk makes them; the years
// kept for the array that follows.
template <class A>
struct JsonRows {
  RowText& payments;
  // Borrowed from the writer, as the years have to last beyond the walk: they turn up among the
  // payments but belong to an array that starts after them.
  std::vector<YearRowOf<A>>& years;
  bool withExtra;
  const std::optional<HousingFigures>& housing;
  KeptPaymentFigures<A> kept;
  bool dated = false;  // a loan that changes: each payment's date and rate
  std::vector<std::string> rates = {};  // the rate of each step
  bool first = true;

  void payment(int number, const ScheduleLineOf<A>& line) {
    // Room for the object with its parts, and a date with its key.
    char* p = payments.room(kJsonPaymentRoom + kJsonPartsRoom + 48);
    if (!first) *p++ = ',';
    first = false;
    char* end = writePaymentJson(p, number, line, withExtra, kept, partsOfPayment(housing, number));
    if (!dated) {
      payments.placed(end);
      return;
    }
    // Within the object, before its closing brace: its date and its rate.
    char* date = put(end - 1, ",\"date\":\"");
    // The date's key was written over the object's closing brace at end - 1, so the object is open
    // again at this point.
    payments.placed(put(writePaymentDate(date, line), "\",\"rate\":"));
    // Puts back the brace that the date's key overwrote. The rate goes in through text(), as its
    // length has no share in the room above.
    payments.text(rateOf(line, rates)).character('}');
  }
  void year(const YearRowOf<A>& year) { years.push_back(year); }
};

template <class A>
void appendYearJson(RowText& row, const YearRowOf<A>& year, bool projected, const PaymentParts* parts) {
  const YearTotalsOf<A>& totals = year.totals;
  // The closing brace is written when this goes out of scope, after the last statement of the
  // function.
  JsonFigures object(row);
  object["year"].whole(year.calendarYear);
  object["principal"].figure(totals.yearPrincipal);
  object["interest"].figure(totals.yearInterest);
  object["principal_to_date"].figure(totals.toDatePrincipal);
  object["interest_to_date"].figure(totals.toDateInterest);
  if (projected) {
    object["tax_saving"].figure(totals.yearTaxSaving);
    object["tax_saving_to_date"].figure(totals.toDateTaxSaving);
  } else {
    object["tax_saving"].text("null");
    object["tax_saving_to_date"].text("null");
  }
  // Goes straight to the row and not through the object, which is fine because the parts bring
  // their own commas and earlier members are sure to exist. It still falls within the braces, as
  // the object closes after it.
  if (parts != nullptr) row.placed(writePartsJson(row.room(kJsonPartsRoom), *parts, true));
}

// The rows as a JSON array appended to `out`, each written in place by `write`.
template <typename Row, typename Write>
void appendJsonArray(std::string& out, const std::vector<Row>& rows, Write write) {
  // Here the row appends to a string, where the payments' row writes to the output. The years are
  // few enough to be gathered in the line before they go out.
  RowText row(out);
  row.character('[');
  for (size_t i = 0; i < rows.size(); ++i) {
    if (i > 0) row.character(',');
    write(row, rows[i]);
  }
  row.character(']');
}

// One object per loan, one loan a line.
class JsonWriter : public ScheduleWriter {
 public:
  JsonWriter(ByteOutput& output, bool withId) : output_(output), withId_(withId) {}

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
    withComputedLoan(loan, [&](const auto& computed) { writeRows(request, computed); });
  }
  Status finish() override { return output_.close(); }

 private:
  template <class A>
  void writeRows(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
    const AmortizationTableOf<A>& table = loan.table;
    const bool projected = taxProjected(loan.terms);
    // Starts the line afresh but keeps the string, so its memory can serve the next loan.
    line_.clear();
    // This object stays open across both writes to the output: everything up to the payments key
    // goes out first, the years and the closing brace later. The string is emptied in between, so
    // a position in it must not be kept from one part to the other.
    JsonObject object(line_);
    if (withId_) object.string("id", request.id);
    object.raw("terms", termsJson(request, loan)).raw("summary", summaryJson(loan));
    if (loan.housing) object.raw("housing", housingJson(*loan.housing, firstPaymentMonth(loan.terms)));
    if (loan.credit) object.raw("cost_of_credit", costOfCreditJson(*loan.credit));
    std::vector<YearRowOf<A>> years;
    // What comes before the payments goes out first; they follow as written.
    object.member("payments");
    output_.write(line_);
    line_.clear();
    {
      // The inner block ends the row's life before the line is written again below, so that the
      // payments come out ahead of the years in the shared output.
      RowText payments(output_);
      payments.character('[');
      // Whether payments carry a date and a rate depends on the loan here, while CSV follows its
      // column setting: JSON objects need not match from one loan to the next.
      JsonRows<A> rows{
          .payments = payments,
          .years = years,
          .withExtra = loan.hasScenario(),
          .housing = loan.housing,
          .kept = {},
          .dated = loan.changes(),
          .rates = loan.changes() ? stepRatesOf(loan) : std::vector<std::string>{}};
      walkScheduleRows(table, loan.terms, rows);
      payments.character(']');
    }
    appendJsonArray(object.member("years"), years,
                    [&](RowText& row, const YearRowOf<A>& year) {
                      appendYearJson(row, year, projected,
                                     partsOfYear(loan.housing, static_cast<int>(std::lround(year.calendarYear))));
                    });
    object.done();
    // Comes after the object is closed, so a line holds one whole loan and a reader can take the
    // output line by line.
    line_ += '\n';
    output_.write(line_);
  }

  ByteOutput& output_;
  bool withId_;
  std::string line_;  // one loan's line, its room kept for the next
};

// The chart of one loan as SVG.
class ChartWriter : public ScheduleWriter {
 public:
  explicit ChartWriter(ByteOutput& output) : output_(output) {}

  void writeLoan(const LoanRequest& /*request*/, const ComputedLoan& loan) override {
    const Result<std::string> svg = drawnChartSvg(scheduleFiguresOf(loan).chart, kWideChart);
    if (!svg) {
      // Keeps the first failure and writes nothing for this loan; writeLoan has no result, so
      // finish() is where the caller learns of it.
      drawn_.keepFirst(svg.error());
      return;
    }
    output_.write(*svg);
  }
  // The output is closed even after a failed drawing, and the drawing's failure is reported ahead
  // of one from closing.
  Status finish() override { return drawn_.keepFirst(output_.close()); }

 private:
  ByteOutput& output_;
  Status drawn_;
};

// The client report of one loan as PDF.
class ClientReportWriter : public ScheduleWriter {
 public:
  ClientReportWriter(ByteOutput& output, DateService& date) : output_(output), date_(date) {}

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
    const ClientReport report = clientReportOf(request, loan, date_.today());
    // The report's bytes go out piece by piece as they are made, so some may already be written
    // when the drawing fails. The result is kept for finish().
    made_ = drawnClientReport(report, [this](std::string_view bytes) { output_.write(bytes); });
  }
  // Closes the output in either case and reports the drawing's failure first, whereas the printout
  // writer prefers the output's own reason.
  Status finish() override { return made_.keepFirst(output_.close()); }

 private:
  ByteOutput& output_;
  DateService& date_;
  Status made_;
};

}  // namespace

// The writer returned keeps references to the output, and for printouts and reports to the date
// service too, so both must live until it is finished and destroyed. A caller has to allow for a
// null result.
std::unique_ptr<ScheduleWriter> makeScheduleWriter(const ScheduleWriterSettings& settings, ByteOutput& output,
                                                   DateService& date) {
  // A table by month goes before the format, so the switch below is not reached for it and the
  // cash flow writer gets the settings whole.
  if (settings.byMonth) return makeCashFlowWriter(settings, output);
  switch (settings.format) {
    case ScheduleFormat::text:
      return std::make_unique<PrintoutWriter>(
          std::make_unique<TextPrinter>(std::make_unique<OutputDestination>(output)), output, date, settings);
    case ScheduleFormat::pdf: {
      auto printer = std::make_unique<PdfPrinter>(std::string(settings.documentProgram),
                                                  std::make_unique<OutputDestination>(output));
      // The creation date is set while the printer is still at hand as a PdfPrinter; after the
      // move below the writer knows it just as a Printer.
      printer->setCreationDate(documentDate(date.today()));
      return std::make_unique<PrintoutWriter>(std::move(printer), output, date, settings);
    }
    case ScheduleFormat::csv:
      return std::make_unique<CsvWriter>(settings, output);
    case ScheduleFormat::json:
      return std::make_unique<JsonWriter>(output, settings.withId);
    case ScheduleFormat::svg:
      return std::make_unique<ChartWriter>(output);
    case ScheduleFormat::report:
      return std::make_unique<ClientReportWriter>(output, date);
    // Not a format but the number of them, listed so the switch names each enumerator. It leads to
    // the null below, as would a value outside the enumeration.
    case ScheduleFormat::count:
      break;
  }
  return nullptr;
}

}  // namespace qx
