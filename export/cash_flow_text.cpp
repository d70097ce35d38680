/*
 * Turns monthly cash flow totals into CSV rows or JSON Lines, and reads a CSV row back into the
 * same totals. The writer adds each loan's table to one CashFlows and sends nothing out until
 * finish(), which writes the months and then closes the output. Amounts stay whole cents
 * throughout, so a row read back gives the integers that were written. One table of member
 * pointers drives both row formats and the reader, which keeps their figures in step.
 */
#include "export/cash_flow_text.h"

#include <charconv>
#include <type_traits>

#include "export/computed_request.h"
#include "export/figure_text.h"
#include "text/number_input.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace qx {
namespace {

void appendSum(std::string& out, CentsSum cents) { appendPlainDecimal(out, Decimal{cents, 2}, 2); }

// An int64_t takes at most 20 characters with its sign, so 24 are enough and the conversion cannot
// run out of room. to_chars adds no terminator, hence the length taken from the end pointer.
void appendCount(std::string& out, int64_t count) {
  char digits[24];
  const char* end = std::to_chars(digits, digits + sizeof digits, count).ptr;
  out.append(digits, static_cast<size_t>(end - digits));
}

// The figures in the order of kMonthColumns after the month.
struct Figure {
  std::string_view key;
  CentsSum MonthFlows::*sum;
};
// Position matters: entry i is CSV cell i + 1, both written and read. A new figure needs its name
// at the same place in kMonthColumns, or the header no longer matches the cells.
constexpr Figure kFigures[] = {
    {"scheduled_payment", &MonthFlows::scheduledPayment},
    {"interest", &MonthFlows::interest},
    {"scheduled_principal", &MonthFlows::scheduledPrincipal},
    {"prepaid_principal", &MonthFlows::prepaidPrincipal},
    {"balance", &MonthFlows::balance},
};

void appendCsvRow(std::string& out, PaymentMonth month, const MonthFlows& flows) {
  out += monthText(month);
  for (const Figure& figure : kFigures) {
    out += ',';
    appendSum(out, flows.*figure.sum);
  }
  out += ',';
  appendCount(out, flows.loansOpen);
  out += "\r\n";
}

void appendJsonLine(std::string& out, PaymentMonth month, const MonthFlows& flows) {
  out += "{\"month\":\"" + monthText(month) + '"';
  for (const Figure& figure : kFigures) {
    out += ",\"";
    out += figure.key;
    out += "\":";
    appendSum(out, flows.*figure.sum);
  }
  out += ",\"loans_open\":";
  appendCount(out, flows.loansOpen);
  out += "}\n";
}

// "06-2030" as written by monthText, whatever the year's digits.
std::optional<PaymentMonth> monthOf(std::string_view text) {
  int month = 0, year = 0;
  // The length test comes first so that text[2] exists; four characters are two for the month, the
  // dash and one year digit.
  if (text.size() < 4 || text[2] != '-') return std::nullopt;
  const auto [monthEnd, monthError] = std::from_chars(text.data(), text.data() + 2, month);
  const auto [yearEnd, yearError] = std::from_chars(text.data() + 3, text.data() + text.size(), year);
  // from_chars stops quietly at the first character it cannot use, so the end pointer is compared
  // too: "6x-2030" parses a 6 but ends one character early and is refused.
  if (monthError != std::errc{} || monthEnd != text.data() + 2 || month < 1 || month > 12) return std::nullopt;
  if (yearError != std::errc{} || yearEnd != text.data() + text.size()) return std::nullopt;
  return PaymentMonth{month, year};
}

// A figure of exactly two places, as the writer writes it ("-12.30").
std::optional<CentsSum> sumOf(std::string_view text) {
  const bool negative = text.starts_with('-');
  if (negative) text.remove_prefix(1);
  // Digits, a point and two digits: at most 36 in all, within 128 bits.
  if (text.size() < 4 || text.size() > 37 || text[text.size() - 3] != '.') return std::nullopt;
  CentsSum cents = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // Skipping the point leaves the digits as cents: "-12.30" loses its sign, builds 1230 and
    // returns -1230.
    if (i == text.size() - 3) continue;
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    cents = cents * 10 + (text[i] - '0');
  }
  return negative ? -cents : cents;
}

class CashFlowWriter : public ScheduleWriter {
 public:
  CashFlowWriter(const ScheduleWriterSettings& settings, ByteOutput& output)
      : format_(settings.format), header_(settings.header), output_(output) {}

  void writeLoan(const LoanRequest& /*request*/, const ComputedLoan& loan) override {
    // The lambda is compiled for each kind of computed loan; a table of another type adds nothing
    // to the months.
    withComputedLoan(loan, [&](const auto& computed) {
      // The run computes in exact cents (export_options.cpp sees to it).
      if constexpr (std::is_same_v<std::decay_t<decltype(computed.table)>, ExactAmortizationTable>) {
        flows_.addLoan(computed.table, firstPaymentMonth(computed.terms));
      }
    });
  }
  Status finish() override {
    writeCashFlows(flows_, format_, header_, output_);
    // writeCashFlows returns no status, so a failed write is reported through close().
    return output_.close();
  }

 private:
  ScheduleFormat format_;
  bool header_;
  // Held by reference: the output must outlive the writer.
  ByteOutput& output_;
  CashFlows flows_;
};

}  // namespace

void writeCashFlows(const CashFlows& flows, ScheduleFormat format, bool header, ByteOutput& output) {
  const bool json = format == ScheduleFormat::json;
  std::string text;
  if (!json && header) text = std::string(kMonthColumns) + "\r\n";
  flows.forEachMonth([&](PaymentMonth month, const MonthFlows& figures) {
    if (json) {
      appendJsonLine(text, month, figures);
    } else {
      appendCsvRow(text, month, figures);
    }
    // Out in pieces: a span of centuries is many months.
    if (text.size() > (1 << 16)) {
      output.write(text);
      text.clear();
    }
  });
  // Sends the remainder, which is the header alone when there are no months.
  output.write(text);
}

Result<MonthRow, std::string> monthRowOf(const std::vector<std::string>& fields) {
  constexpr size_t kColumns = std::size(kFigures) + 2;
  // With five figures this asks for seven cells, and it makes the indexing below stay in bounds.
  if (fields.size() != kColumns) {
    return std::to_string(fields.size()) + " cells where a month has " + std::to_string(kColumns);
  }
  MonthRow row;
  const std::optional<PaymentMonth> month = monthOf(fields[0]);
  if (!month) return "month " + shownInMessage(fields[0]) + ": must be MM-YYYY";
  row.month = *month;
  for (size_t i = 0; i < std::size(kFigures); ++i) {
    const std::optional<CentsSum> sum = sumOf(fields[i + 1]);
    if (!sum) return std::string(kFigures[i].key) + " " + shownInMessage(fields[i + 1]) + ": must be a figure with two places";
    row.flows.*kFigures[i].sum = *sum;
  }
  const std::optional<int64_t> open = parseDigits(fields.back());
  if (!open) return "loans_open " + shownInMessage(fields.back()) + ": must be a whole number";
  row.flows.loansOpen = *open;
  return row;
}

std::unique_ptr<ScheduleWriter> makeCashFlowWriter(const ScheduleWriterSettings& settings, ByteOutput& output) {
  return std::make_unique<CashFlowWriter>(settings, output);
}

}  // namespace qx
