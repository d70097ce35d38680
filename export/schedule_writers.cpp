#include "export/schedule_writers.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "date/calendar_date.h"
#include "drawings/drawings.h"
#include "export/cash_flow_text.h"
#include "export/figure_text.h"
#include "export/output_destination.h"
#include "export/row_text.h"
#include "export/schedule_figures.h"
#include "export/term_texts.h"
#include "pdf/pdf_printer.h"
#include "printer/stop_signals.h"
#include "printer/text_printer.h"
#include "printout/schedule_printout.h"
#include "report/schedule_body.h"
#include "schedule/calendar_walk.h"
#include "schedule/schedule_rows.h"

namespace qx {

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
std::string loanCountText(long count) { return groupedWhole(count) + (count == 1 ? " loan" : " loans"); }

// The printout of the printer program, copies and form feeds included.
class PrintoutWriter : public ScheduleWriter {
 public:
  PrintoutWriter(std::unique_ptr<Printer> printer, ByteOutput& output, DateService& date,
                 const ScheduleWriterSettings& settings)
      : printer_(std::move(printer)), output_(output), date_(date), copies_(settings.copies),
        portfolio_(settings.withId) {}

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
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
    if (portfolio_) printer_->setDocumentTitle(loanCountText(loans_));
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
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  // A length, not two pointers: the pointer pair goes through replace().
  out.append(digits, static_cast<size_t>(end - digits));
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
  CsvWriter(const ScheduleWriterSettings& settings, ByteOutput& output)
      : output_(output),
        byYear_(settings.byYear),
        byLoan_(settings.byLoan),
        withId_(settings.withId),
        headerDue_(settings.header),
        scenarioColumns_(settings.scenarioColumns) {}

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
    writeHeaderOnce();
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
    KeptPaymentFigures<A> kept;

    void payment(int number, const ScheduleLineOf<A>& line) {
      if (byYear) return;
      row.block(lead.data(), lead.size());
      // Room for five figures, two numbers and their commas.
      char* p = row.room(8 * kPlainDecimalRoom);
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
      std::memcpy(p, "\r\n", 2);
      row.placed(p + 2);
      stopAfterRow(row);
    }

    void year(const YearRowOf<A>& year) {
      if (!byYear) return;
      const YearTotalsOf<A>& totals = year.totals;
      row.text(lead).whole(year.calendarYear);
      for (const typename A::Money figure :
           {totals.yearPrincipal, totals.yearInterest, totals.toDatePrincipal, totals.toDateInterest}) {
        row.character(',').figure(figure);
      }
      row.character(',');
      // The tax savings, or empty cells when the tax is not projected.
      if (projected) {
        row.figure(totals.yearTaxSaving).character(',').figure(totals.toDateTaxSaving);
      } else {
        row.character(',');
      }
      row.text("\r\n");
      stopAfterRow(row);
    }
  };

  template <class A>
  void writeRows(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
    RowText row(output_);
    CsvRows<A> rows{.row = row,
                    .lead = withId_ ? csvField(request.id) + "," : "",
                    .byYear = byYear_,
                    .projected = taxProjected(loan.terms),
                    .extraColumn = scenarioColumns_,
                    .kept = {}};
    // Room to be read as one block (RowText::block).
    rows.lead.reserve(RowText::kBlock);
    walkScheduleRows(loan.table, loan.terms, rows);
  }

  // One row: what the loan comes to, and with a scenario the loan as agreed.
  template <class A>
  void writeLoanRow(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
    const LoanOutcomeOf<A> outcome = loan.outcome();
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
        text += ",,,,,";
      }
    }
    output_.write(text + "\r\n");
  }

  // A signal to stop: the rows so far go out, then the run ends.
  static void stopAfterRow(RowText& row) {
    if (DeferredStopSignals::pending() == 0) [[likely]] return;
    row.flush();
    throw Interrupted{DeferredStopSignals::take()};
  }

  void writeHeaderOnce() {
    if (!headerDue_) return;
    headerDue_ = false;
    std::string header;
    if (byLoan_) {
      header = kLoanColumns;
      if (scenarioColumns_) header += kScenarioLoanColumns;
    } else {
      header = withId_ ? "id," : "";
      header += byYear_ ? kYearColumns : scenarioColumns_ ? kScenarioPaymentColumns : kPaymentColumns;
    }
    output_.write(header + "\r\n");
  }

  ByteOutput& output_;
  bool byYear_;
  bool byLoan_;
  bool withId_;
  bool headerDue_;
  bool scenarioColumns_;
};

// A JSON object written member by member: figures go in as the digits of
// their number text, which a JSON library would turn into a float's
// shortest form; strings go through the library's escaping. It writes into
// a string of its own, or appends to one it is given (a buffer kept from
// loan to loan, so that the heap neither grows nor shrinks for each).
class JsonObject {
 public:
  JsonObject() : text_(own_) { text_ += '{'; }
  explicit JsonObject(std::string& out) : text_(out) { text_ += '{'; }
  JsonObject(const JsonObject&) = delete;
  JsonObject& operator=(const JsonObject&) = delete;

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
  // The key, for a value the caller appends to the text in place.
  std::string& member(std::string_view key) {
    keyed(key);
    return text_;
  }
  // The object closed: its text, or for a given string nothing (the text is in it).
  std::string done() {
    text_ += '}';
    return std::move(own_);
  }

 private:
  // `,"key":` in one append: the keys are the writer's own short names.
  void keyed(std::string_view key) {
    char text[64];
    char* p = text;
    if (!first_) *p++ = ',';
    first_ = false;
    *p++ = '"';
    if (key.size() > sizeof text - 4) {
      text_.append(text, static_cast<size_t>(p - text));
      text_ += key;
      text_ += "\":";
      return;
    }
    p += key.copy(p, key.size());
    *p++ = '"';
    *p++ = ':';
    text_.append(text, static_cast<size_t>(p - text));
  }
  std::string own_;
  std::string& text_;
  bool first_ = true;
};

template <class A>
std::string termsJson(const LoanRequest& request, const ComputedLoanOf<A>& loan) {
  const LoanTerms& terms = loan.terms;
  const TermTexts texts = termTextsOf(loan);
  JsonObject object;
  object.string("kind", terms.kind == LoanKind::balloon ? "balloon" : "conventional")
      .number("amount", texts.amount)
      .number("rate", texts.rate)
      .number("years", exactText(terms.termYears))
      .number("first_month", exactText(terms.firstMonth))
      .number("first_year", exactText(terms.firstYear))
      .number("tax", texts.tax);
  if (terms.kind == LoanKind::balloon) {
    object.number("payment", texts.payment);
    if (terms.paymentComputed) {
      object.number("payment_rate", texts.paymentRate)
          .number("amortized_years", exactText(terms.amortizationYears));
    }
  }
  return object.string("name", request.address.scheduleName)
      .string("street", request.address.streetAddress)
      .string("city", request.address.cityStateZip)
      .done();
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
  if (taxProjected(loan.terms)) {
    object.number("effective_interest", freeNumberText(effectiveInterestPercentOf<A>(loan.terms)));
  }
  if (loan.hasScenario()) {
    const ScenarioSavings savings = loan.savings();
    object
        .raw("baseline", JsonObject()
                             .number("payments", std::to_string(savings.agreed.payments))
                             .string("payoff", monthText(savings.agreed.payoff))
                             .number("total_interest", figureText(savings.agreed.totalInterest))
                             .done())
        .number("interest_saved", figureText(savings.interestSaved()))
        .number("payments_saved", std::to_string(savings.paymentsSaved()));
  }
  return object.done();
}

// A JSON object of figures written in place, member by member; the keys
// are the writer's own names, which need no escaping.
class JsonFigures {
 public:
  explicit JsonFigures(RowText& row) : row_(row) { row_.character('{'); }
  ~JsonFigures() { row_.character('}'); }
  JsonFigures(const JsonFigures&) = delete;
  JsonFigures& operator=(const JsonFigures&) = delete;

  // The key; the member's value is written to the row that follows. Inline,
  // so that the key's length is known where it is copied.
  [[gnu::always_inline]] RowText& operator[](std::string_view key) {
    row_.text(first_ ? "\"" : ",\"").text(key).text("\":");
    first_ = false;
    return row_;
  }

 private:
  RowText& row_;
  bool first_ = true;
};

// A literal text copied in place, its length known where it is copied.
template <size_t N>
[[gnu::always_inline]] inline char* put(char* at, const char (&text)[N]) {
  std::memcpy(at, text, N - 1);
  return at + N - 1;
}

// The most one payment's object takes: eight figures and their keys.
constexpr size_t kJsonPaymentRoom = 8 * kPlainDecimalRoom + 128;

// One payment's object written in place at `p`, which has kJsonPaymentRoom
// bytes; returns its end. The keys are the writer's own, which need no escaping.
template <class A>
char* writePaymentJson(char* p, int number, const ScheduleLineOf<A>& line, bool withExtra,
                       KeptPaymentFigures<A>& kept) {
  p = writeWholeNumber(put(p, "{\"payment\":"), static_cast<uint64_t>(number));
  p = writeWholeNumber(put(p, ",\"month\":"), static_cast<uint64_t>(line.month));
  p = kept.year.writeAt(put(p, ",\"year\":"), line.calendarYear);
  p = kept.amount.writeAt(put(p, ",\"amount\":"), line.paymentAmount);
  p = writeFigure(put(p, ",\"principal\":"), line.principal);
  if (withExtra) p = writeFigure(put(p, ",\"extra\":"), line.extra);
  p = writeFigure(put(p, ",\"interest\":"), line.interest);
  p = writeFigure(put(p, ",\"balance\":"), line.balance);
  *p++ = '}';
  return p;
}

// The payments as a JSON array written as the walk makes them; the years
// kept for the array that follows.
template <class A>
struct JsonRows {
  RowText& payments;
  std::vector<YearRowOf<A>>& years;
  bool withExtra;
  KeptPaymentFigures<A> kept;
  bool first = true;

  void payment(int number, const ScheduleLineOf<A>& line) {
    char* p = payments.room(kJsonPaymentRoom + 1);
    if (!first) *p++ = ',';
    first = false;
    payments.placed(writePaymentJson(p, number, line, withExtra, kept));
  }
  void year(const YearRowOf<A>& year) { years.push_back(year); }
};

template <class A>
void appendYearJson(RowText& row, const YearRowOf<A>& year, bool projected) {
  const YearTotalsOf<A>& totals = year.totals;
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
}

// The rows as a JSON array appended to `out`, each written in place by `write`.
template <typename Row, typename Write>
void appendJsonArray(std::string& out, const std::vector<Row>& rows, Write write) {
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
    line_.clear();
    JsonObject object(line_);
    if (withId_) object.string("id", request.id);
    object.raw("terms", termsJson(request, loan)).raw("summary", summaryJson(loan));
    std::vector<YearRowOf<A>> years;
    // What comes before the payments goes out first; they follow as written.
    object.member("payments");
    output_.write(line_);
    line_.clear();
    {
      RowText payments(output_);
      payments.character('[');
      JsonRows<A> rows{.payments = payments, .years = years, .withExtra = loan.hasScenario(), .kept = {}};
      walkScheduleRows(table, loan.terms, rows);
      payments.character(']');
    }
    appendJsonArray(object.member("years"), years,
                    [&](RowText& row, const YearRowOf<A>& year) { appendYearJson(row, year, projected); });
    object.done();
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

  void writeLoan(const LoanRequest& request, const ComputedLoan& loan) override {
    const Result<std::string> svg = drawnChartSvg(scheduleFiguresOf(loan).chart);
    if (!svg) {
      drawn_.keepFirst(svg.error());
      return;
    }
    output_.write(*svg);
  }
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
    made_ = drawnClientReport(report, [this](std::string_view bytes) { output_.write(bytes); });
  }
  Status finish() override { return made_.keepFirst(output_.close()); }

 private:
  ByteOutput& output_;
  DateService& date_;
  Status made_;
};

}  // namespace

std::unique_ptr<ScheduleWriter> makeScheduleWriter(const ScheduleWriterSettings& settings, ByteOutput& output,
                                                   DateService& date) {
  if (settings.byMonth) return makeCashFlowWriter(settings, output);
  switch (settings.format) {
    case ScheduleFormat::text:
      return std::make_unique<PrintoutWriter>(
          std::make_unique<TextPrinter>(std::make_unique<OutputDestination>(output)), output, date, settings);
    case ScheduleFormat::pdf: {
      auto printer = std::make_unique<PdfPrinter>(std::string(settings.documentProgram),
                                                  std::make_unique<OutputDestination>(output));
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
    case ScheduleFormat::count:
      break;
  }
  return nullptr;
}

}  // namespace qx
