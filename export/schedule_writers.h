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
  // csv: the columns of a loan that changes (each payment's date and rate;
  // by loan, its highest payment, its payments short of their interest and
  // its steps of rate and payment), for every loan of the run.
  bool changingColumns = false;
  // csv: the parts of the whole monthly payment (tax, insurance, dues,
  // mortgage insurance and the total) for every loan of the run, empty for
  // a loan without the home's answers.
  bool housingColumns = false;
  // csv --by-loan: the cost of credit's figures for every loan of the run,
  // empty for a loan without the closing's answers.
  bool creditColumns = false;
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
// After the others, with changingColumns.
inline constexpr std::string_view kChangingPaymentColumns = ",date,rate";
inline constexpr std::string_view kChangingLoanColumns =
    ",highest_payment,highest_payment_from,highest_payment_rate,first_short_payment,short_payments,changes";
inline constexpr std::string_view kYearColumns =
    "year,principal,interest,principal_to_date,interest_to_date,tax_saving,tax_saving_to_date";
// The whole monthly payment's, after the others.
inline constexpr std::string_view kHousingPaymentColumns =
    ",property_tax,insurance,hoa,mortgage_insurance,total_payment";
inline constexpr std::string_view kHousingYearColumns = ",property_tax,insurance,hoa,mortgage_insurance,total_paid";
inline constexpr std::string_view kHousingLoanColumns =
    ",first_total_payment,total_payment_after_insurance,mortgage_insurance_ends,mortgage_insurance_end,"
    "start_loan_to_value,total_principal_and_interest,total_property_tax,total_insurance,total_hoa,"
    "total_mortgage_insurance,total_paid";
inline constexpr std::string_view kCreditLoanColumns =
    ",closing_date,apr,finance_charge,amount_financed,total_of_payments,total_interest_percent,"
    "five_year_total_paid,five_year_principal_paid,prepaid_interest,points_and_fees,disclosed_apr,"
    "disclosed_apr_accurate";

// Whether a spreadsheet would read a text cell as a formula: it starts
// with "=", "+", "@", a tab or a carriage return, or with "-" and no digit
// after it.
bool readAsFormula(std::string_view text);
// A CSV field: a text a spreadsheet would read as a formula after an
// apostrophe (so "=1+1" is written "'=1+1"), then as it is, or quoted with
// its quotes doubled when it holds a comma, a quote or a line end.
std::string csvField(std::string_view text);

}  // namespace qx
