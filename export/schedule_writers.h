#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "export/byte_output.h"
#include "export/computed_request.h"
#include "export/schedule_formats.h"
#include "date/date_service.h"
#include "exact/arithmetic_choice.h"
#include "status/status.h"

namespace qx {

// How a run writes its loans.
struct ScheduleWriterSettings {
  ScheduleFormat format = ScheduleFormat::text;
  // csv: one row per calendar year instead of one per payment.
  bool byYear = false;
  // csv: one row per loan, its payments, payoff and interest.
  bool byLoan = false;
  // csv, json: the loans' cash flows summed by calendar month, written at
  // the end (export/cash_flow_text.h).
  bool byMonth = false;
  // csv: the columns of a scenario (a payment's extra; by loan, the loan as
  // agreed and what is saved), for every loan of the run.
  bool scenarioColumns = false;
  // csv: the loan's id as the first column, for a portfolio.
  bool withId = false;
  // csv: the header row first.
  bool header = true;
  // text, pdf: the copies answer of the printer program.
  int16_t copies = 1;
  // pdf: the program named in the document title.
  std::string_view documentProgram = "QX002";
};

// Writes one loan's schedule after the other to the output, in one format.
// One thread at a time.
class ScheduleWriter {
 public:
  virtual ~ScheduleWriter() = default;
  // `loan` is `request` computed (computeRequest): the writer builds no
  // table of its own.
  virtual void writeLoan(const LoanRequest& request, const ComputedLoan& loan) = 0;
  // Sends out what is still held; whether the output took it all.
  virtual Status finish() = 0;
};

// The writer of the settings' format; the date is the one every printed
// heading shows. The output and the date must outlive it.
std::unique_ptr<ScheduleWriter> makeScheduleWriter(const ScheduleWriterSettings& settings,
                                                   ByteOutput& output, DateService& date);

// The CSV headers, for the command's help and its readers.
inline constexpr std::string_view kPaymentColumns = "payment,month,year,amount,principal,interest,balance";
inline constexpr std::string_view kScenarioPaymentColumns =
    "payment,month,year,amount,principal,extra,interest,balance";
inline constexpr std::string_view kLoanColumns = "id,payments,level_payment,last_payment,payoff,total_interest";
inline constexpr std::string_view kScenarioLoanColumns =
    ",baseline_payments,baseline_payoff,baseline_total_interest,interest_saved,payments_saved";
inline constexpr std::string_view kYearColumns =
    "year,principal,interest,principal_to_date,interest_to_date,tax_saving,tax_saving_to_date";

// A CSV field: as it is, or quoted with its quotes doubled when it holds a
// comma, a quote or a line end.
std::string csvField(std::string_view text);

}  // namespace qx
