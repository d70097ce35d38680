/*
 * Writes loans as a printout, a PDF, CSV or JSON lines behind one ScheduleWriter interface.
 * makeScheduleWriter picks the writer; writeLoan then runs once for each loan and finish once at
 * the end, which closes the output. The two printed formats go through a Printer, while CSV and
 * JSON work out the loan's rows and write them straight to the OutputFile. The writers hold that
 * file by reference, so it must outlive them.
 */
#include "cli/schedule_writers.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <initializer_list>

#include "cli/figure_text.h"
#include "cli/schedule_rows.h"
#include "date/calendar_date.h"
#include "pdf/pdf_printer.h"
#include "printed/printed_schedule.h"
#include "printer/text_printer.h"
#include "report/schedule_body.h"
#include "schedule/calendar_walk.h"

namespace qx {

// Text without a comma, quote or line break goes out as it is. Otherwise it is wrapped in quotes
// and its inner quotes are doubled, so 5" pipe becomes "5"" pipe".
std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

namespace {

// "5,000 loans": a portfolio document's title, which no one borrower names.
std::string loanCountText(long count) {
  const std::string digits = std::to_string(count);
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three: 12345 has three left at i =
    // 2, giving 12,345. The i > 0 test keeps 123 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return grouped + (count == 1 ? " loan" : " loans");
}

// The printout of the printer program, copies and form feeds included.
class PrintoutWriter : public ScheduleWriter {
 public:
  PrintoutWriter(std::unique_ptr<Printer> printer, OutputFile& output, DateService& date,
                 const ScheduleWriterSettings& settings)
      : printer_(std::move(printer)), output_(output), date_(date), copies_(settings.copies),
        portfolio_(settings.withId) {}

  void writeLoan(const LoanRequest& loan) override {
    printScheduleCopies(*printer_, date_, rules_, loan.address, loan.terms, *loan.program, copies_);
    ++loans_;
  }
  Status finish() override {
    // The count is known only after the last loan, and the title has to be set before the printer
    // closes.
    if (portfolio_) printer_->setDocumentTitle(loanCountText(loans_));
    // The printer closes first, as it may still send bytes to the output. The output is then
    // closed even when the printer failed.
    Status printed = printer_->close();
    return printed.keepFirst(output_.close());
  }

 private:
  std::unique_ptr<Printer> printer_;
  OutputFile& output_;
  DateService& date_;
  int16_t copies_;
  bool portfolio_;
  long loans_ = 0;
  const RuleTexts rules_ = makeRuleTexts();
};

// Computes the loan's table afresh from its terms and program, then walks it into rows.
ScheduleRows rowsOf(const LoanRequest& loan) {
  return scheduleRowsOf(scheduleTable(loan.terms, *loan.program), loan.terms);
}

// The tax savings, or empty cells when the tax is not projected.
void appendTaxSavings(std::string& row, const YearTotals& totals, bool projected) {
  if (projected) {
    row += figureText(totals.yearTaxSaving) + "," + figureText(totals.toDateTaxSaving);
  } else {
    // The caller has already put a comma before these cells, so one more leaves two empty cells
    // and the row keeps its column count.
    row += ",";
  }
}

void appendInteger(std::string& out, int value) {
  // An int of 32 bits needs at most 11 characters with its sign, so to_chars has room. It writes
  // no terminating null; its end pointer gives append the length.
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// The cells with commas between them.
void appendCells(std::string& row, std::initializer_list<std::string> cells) {
  bool first = true;
  for (const std::string& cell : cells) {
    if (!first) row += ',';
    row += cell;
    first = false;
  }
}

class CsvWriter : public ScheduleWriter {
 public:
  CsvWriter(const ScheduleWriterSettings& settings, OutputFile& output)
      : output_(output), byYear_(settings.byYear), withId_(settings.withId), headerDue_(settings.header) {}

  void writeLoan(const LoanRequest& loan) override {
    // Comes before the rows on the first loan and does nothing on later ones.
    writeHeaderOnce();
    const ScheduleRows rows = rowsOf(loan);
    const std::string lead = withId_ ? csvField(loan.id) + "," : "";
    // One buffer per loan, each cell appended in place.
    std::string text;
    // An estimate of 64 characters a row besides the id: 360 payments without an id reserve 361 x
    // 64 = 23,104. A longer text still grows as needed. By year there are fewer rows, so the
    // payment count reserves more than enough.
    text.reserve((rows.payments.size() + 1) * (lead.size() + 64));
    if (byYear_) {
      // The tax depends on the loan's terms alone, so it is asked once for all its years.
      const bool projected = taxProjected(loan.terms);
      for (const YearRow& year : rows.years) {
        text += lead;
        appendCells(text, {wholeText(year.calendarYear), figureText(year.totals.yearPrincipal),
                           figureText(year.totals.yearInterest), figureText(year.totals.toDatePrincipal),
                           figureText(year.totals.toDateInterest)});
        text += ',';
        appendTaxSavings(text, year.totals, projected);
        text += "\r\n";
      }
    } else {
      for (const PaymentRow& payment : rows.payments) {
        const ScheduleLine& line = payment.line;
        text += lead;
        appendInteger(text, payment.number);
        text += ',';
        appendInteger(text, payment.month);
        text += ',';
        appendWhole(text, line.calendarYear);
        // These cells, after number, month and year, must stay in the order of kPaymentColumns.
        for (float figure : {line.paymentAmount, line.principal, line.interest, line.balance}) {
          text += ',';
          appendFigure(text, figure);
        }
        text += "\r\n";
      }
    }
    output_.write(text);
  }
  // An output with no loan still has its header.
  Status finish() override {
    writeHeaderOnce();
    return output_.close();
  }

 private:
  void writeHeaderOnce() {
    if (!headerDue_) return;
    // Cleared before writing, so the header goes out at most once; it starts false when the
    // settings ask for no header.
    headerDue_ = false;
    // Must agree with the id that writeLoan puts at the start of each row.
    std::string header = withId_ ? "id," : "";
    header += byYear_ ? kYearColumns : kPaymentColumns;
    output_.write(header + "\r\n");
  }

  OutputFile& output_;
  bool byYear_;
  bool withId_;
  bool headerDue_;
};

// A JSON object written member by member: figures go in as the digits of
// their number text, which a JSON library would turn into a float's
// shortest form; strings go through the library's escaping.
class JsonObject {
 public:
  // The text goes in unquoted and unchecked, so it must already be valid JSON. null and raw rely
  // on this to insert a literal or a finished object.
  JsonObject& number(std::string_view key, std::string_view digits) {
    keyed(key);
    text_ += digits;
    return *this;
  }
  JsonObject& string(std::string_view key, std::string_view value) {
    keyed(key);
    text_ += nlohmann::json(std::string(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return *this;
  }
  JsonObject& null(std::string_view key) { return number(key, "null"); }
  JsonObject& raw(std::string_view key, std::string_view json) { return number(key, json); }
  std::string done() { return text_ + "}"; }

 private:
  // Keys are not escaped, so they must be plain names without quotes or backslashes.
  void keyed(std::string_view key) {
    // A length of 1 means only the opening brace is there, so the first member gets no comma.
    text_ += text_.size() == 1 ? "\"" : ",\"";
    text_ += key;
    text_ += "\":";
  }
  std::string text_ = "{";
};

std::string termsJson(const LoanRequest& loan) {
  const LoanTerms& terms = loan.terms;
  JsonObject object;
  object.string("kind", terms.kind == LoanKind::balloon ? "balloon" : "conventional")
      .number("amount", exactText(terms.loanAmount))
      .number("rate", exactText(terms.annualRate))
      .number("years", exactText(terms.termYears))
      .number("first_month", exactText(terms.firstMonth))
      .number("first_year", exactText(terms.firstYear))
      .number("tax", exactText(terms.taxRate));
  // Only a balloon loan has a payment member, and the rate and years behind that payment appear
  // only when it was computed from them.
  if (terms.kind == LoanKind::balloon) {
    object.number("payment", figureText(terms.monthlyPayment));
    if (terms.paymentComputed) {
      object.number("payment_rate", exactText(terms.paymentRate))
          .number("amortized_years", exactText(terms.amortizationYears));
    }
  }
  return object.string("name", loan.address.scheduleName)
      .string("street", loan.address.streetAddress)
      .string("city", loan.address.cityStateZip)
      .done();
}

std::string summaryJson(const LoanRequest& loan, const AmortizationTable& table) {
  JsonObject object;
  object.number("payments", std::to_string(lastPaymentNumber(table)))
      .number("level_payment", figureText(table.levelPayment))
      .number("last_payment", figureText(table.finalPayment));
  // Without a projected tax this member is left out, unlike the yearly savings, which are written
  // as null.
  if (taxProjected(loan.terms)) {
    object.number("effective_interest", freeNumberText(effectiveInterestPercent(loan.terms)));
  }
  return object.done();
}

std::string paymentJson(const PaymentRow& payment) {
  const ScheduleLine& line = payment.line;
  return JsonObject()
      .number("payment", std::to_string(payment.number))
      .number("month", std::to_string(payment.month))
      .number("year", wholeText(line.calendarYear))
      .number("amount", figureText(line.paymentAmount))
      .number("principal", figureText(line.principal))
      .number("interest", figureText(line.interest))
      .number("balance", figureText(line.balance))
      .done();
}

std::string yearJson(const YearRow& year, bool projected) {
  JsonObject object;
  object.number("year", wholeText(year.calendarYear))
      .number("principal", figureText(year.totals.yearPrincipal))
      .number("interest", figureText(year.totals.yearInterest))
      .number("principal_to_date", figureText(year.totals.toDatePrincipal))
      .number("interest_to_date", figureText(year.totals.toDateInterest));
  if (projected) {
    object.number("tax_saving", figureText(year.totals.yearTaxSaving))
        .number("tax_saving_to_date", figureText(year.totals.toDateTaxSaving));
  } else {
    // Both keys stay, so every year object has the same members.
    object.null("tax_saving").null("tax_saving_to_date");
  }
  return object.done();
}

template <typename Row, typename Write>
std::string jsonArray(const std::vector<Row>& rows, Write write) {
  std::string text = "[";
  for (const Row& row : rows) {
    // Only the opening bracket is there before the first row, so it gets no comma; no rows give
    // "[]".
    if (text.size() > 1) text += ",";
    text += write(row);
  }
  return text + "]";
}

// One object per loan, one loan a line.
class JsonWriter : public ScheduleWriter {
 public:
  JsonWriter(OutputFile& output, bool withId) : output_(output), withId_(withId) {}

  void writeLoan(const LoanRequest& loan) override {
    const ScheduleRows rows = rowsOf(loan);
    const bool projected = taxProjected(loan.terms);
    JsonObject object;
    if (withId_) object.string("id", loan.id);
    // The parts are already JSON text, so they go in raw; string would quote and escape them.
    object.raw("terms", termsJson(loan))
        .raw("summary", summaryJson(loan, rows.table))
        .raw("payments", jsonArray(rows.payments, paymentJson))
        .raw("years", jsonArray(rows.years, [&](const YearRow& year) { return yearJson(year, projected); }));
    output_.write(object.done() + "\n");
  }
  // Each loan's line is complete by itself, so there is no array to close, and an output with no
  // loan stays empty.
  Status finish() override { return output_.close(); }

 private:
  OutputFile& output_;
  bool withId_;
};

}  // namespace

// For the printed formats the output is passed twice: to the printer's destination for the bytes,
// and to the writer, which closes it in finish.
std::unique_ptr<ScheduleWriter> makeScheduleWriter(const ScheduleWriterSettings& settings,
                                                   OutputFile& output, DateService& date) {
  switch (settings.format) {
    case ScheduleFormat::text:
      return std::make_unique<PrintoutWriter>(
          std::make_unique<TextPrinter>(std::make_unique<OutputDestination>(output)), output, date,
          settings);
    case ScheduleFormat::pdf:
      return std::make_unique<PrintoutWriter>(
          std::make_unique<PdfPrinter>(settings.documentProgram, std::make_unique<OutputDestination>(output)),
          output, date, settings);
    case ScheduleFormat::csv:
      return std::make_unique<CsvWriter>(settings, output);
    case ScheduleFormat::json:
      return std::make_unique<JsonWriter>(output, settings.withId);
  }
  // Reached only when the format is none of the four above.
  return nullptr;
}

}  // namespace qx
