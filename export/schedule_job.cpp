/*
 * Turns loan answers and export options into a ScheduleJob, then writes one out. readScheduleJob
 * settles the export settings first, because the loan is read in the arithmetic they hold, and
 * returns a whole job or the refusals. writeScheduleJob takes the computed loan beside the job and
 * computes nothing itself.
 */
#include "export/schedule_job.h"

#include <memory>

#include "export/fixed_date.h"
#include "printout/schedule_printout.h"

namespace qx {

// Works on its own copy of the settings, overwriting just the fields that follow from the loan's
// terms; the others pass through.
ScheduleWriterSettings writerSettingsOf(const LoanRequest& loan, ScheduleWriterSettings settings) {
  settings.documentProgram = printoutProfileOf(loan.terms.kind).program;
  settings.scenarioColumns = loan.terms.scenario.given();
  settings.changingColumns = changesOverTime(loan.terms);
  settings.housingColumns = loan.terms.home.has_value();
  settings.creditColumns = loan.terms.credit.has_value();
  return settings;
}

Result<ScheduleJob, Refusals> readScheduleJob(const LoanAnswers& loan, const ExportOptions& options,
                                              const ExportContext& context) {
  Result<ExportSettings, Refusal> settings = readExportSettings(options, context);
  if (!settings) {
    // The loan's refusals too, read in the arithmetic asked for (or the
    // default when that is what was refused), so that every mistake is told at once.
    const Result<ArithmeticChoice, Refusal> arithmetic = arithmeticOf(options.arithmetic);
    // The settings' refusal comes first and the loan's are appended after it.
    Refusals refusals{std::move(settings).error()};
    const Result<LoanRequest, Refusals> request =
        readLoan(loan, arithmetic ? *arithmetic : ArithmeticChoice{kExportArithmetic, false});
    if (!request) refusals.insert(refusals.end(), request.error().begin(), request.error().end());
    return refusals;
  }
  Result<LoanRequest, Refusals> request = readLoan(loan, settings->arithmetic);
  if (!request) return std::move(request).error();
  // Must come before the return below, which moves the request away.
  ScheduleWriterSettings writer = writerSettingsOf(*request, settings->writer);
  return ScheduleJob{std::move(request).value(), writer, settings->date};
}

Status writeScheduleJob(const ScheduleJob& job, const ComputedLoan& loan, ByteOutput& output) {
  // Declared before the writer, so it outlives it.
  FixedDate date(job.date);
  std::unique_ptr<ScheduleWriter> writer = makeScheduleWriter(job.writer, output, date);
  writer->writeLoan(job.loan, loan);
  return writer->finish();
}

}  // namespace qx
