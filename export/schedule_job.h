#pragma once

#include "date/calendar_date.h"
#include "export/byte_output.h"
#include "export/computed_request.h"
#include "export/export_options.h"
#include "export/schedule_writers.h"
#include "loan/loan_request.h"
#include "status/result.h"

namespace qx {

// One loan's schedule as the options ask for it: the loan, how it is
// written and the date its headings show.
struct ScheduleJob {
  LoanRequest loan;
  ScheduleWriterSettings writer;
  CalendarDate date;
};

// Reads the options of one loan as the command does: the export's options
// first (their first refusal), then the loan's in the dialog's order (every
// refusal of it, also when an export's option was refused).
Result<ScheduleJob, Refusals> readScheduleJob(const LoanAnswers& loan, const ExportOptions& options,
                                              const ExportContext& context = {});

// The writer settings of a loan read under `settings`: its printout
// program, the scenario's and the home's columns when it has them, and
// the columns of a loan that changes when it does.
ScheduleWriterSettings writerSettingsOf(const LoanRequest& loan, ScheduleWriterSettings settings);

// Writes the job's loan, computed once, to `output` and closes it: the one
// writer of the command and of the server's downloads.
Status writeScheduleJob(const ScheduleJob& job, const ComputedLoan& loan, ByteOutput& output);

}  // namespace qx
