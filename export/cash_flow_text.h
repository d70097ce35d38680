#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "export/byte_output.h"
#include "export/schedule_writers.h"
#include "schedule/cash_flows.h"
#include "status/result.h"

namespace qx {

// The columns of a portfolio's cash flows by month, in CSV and as the keys
// of JSON; the month as MM-YYYY.
inline constexpr std::string_view kMonthColumns =
    "month,scheduled_payment,interest,scheduled_principal,prepaid_principal,balance,loans_open";

// Writes the months in calendar order: CSV rows under one header (unless
// `header` is false), or JSON Lines, one object a month.
void writeCashFlows(const CashFlows& flows, ScheduleFormat format, bool header, ByteOutput& output);

// One row of a by-month CSV read back: its month and figures, or why it is
// not one (a figure must have exactly two places, the count be whole).
struct MonthRow {
  PaymentMonth month;
  MonthFlows flows;
};
Result<MonthRow, std::string> monthRowOf(const std::vector<std::string>& fields);

// The writer of `--by-month`: each loan's exact table added to the months
// as it comes, the months written at finish(). Its memory is the months',
// however many loans.
std::unique_ptr<ScheduleWriter> makeCashFlowWriter(const ScheduleWriterSettings& settings, ByteOutput& output);

}  // namespace qx
