// The suite's one command. Without arguments it starts the master menu;
// `schedule` and `payment` run the engine without a dialog.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/loan_fields.h"
#include "cli/payment_command.h"
#include "cli/schedule_command.h"
#include "program/hand_over.h"

namespace {

// An option whose text, when given, lands in `target`.
void addText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
             const std::string& description) {
  command.add_option_function<std::string>(
      name, [&target](const std::string& text) { target = text; }, description);
}

void addScheduleOptions(CLI::App& schedule, qx::ScheduleOptions& options) {
  const std::vector<std::pair<qx::LoanField, std::string>> loanOptions = {
      {qx::LoanField::kind, "conventional (default) or balloon"},
      {qx::LoanField::amount, "amount of the loan"},
      {qx::LoanField::rate, "interest rate as a decimal (the balloon rate for a balloon)"},
      {qx::LoanField::years, "years of the loan (years to the balloon for a balloon)"},
      {qx::LoanField::firstMonth, "month of the first payment, 1 to 12"},
      {qx::LoanField::firstYear, "year of the first payment"},
      {qx::LoanField::tax, "marginal tax rate as a decimal; 0 (default) leaves out the tax saving"},
      {qx::LoanField::payment, "balloon: the monthly payment"},
      {qx::LoanField::paymentRate, "balloon: the rate the payment is computed at"},
      {qx::LoanField::amortizedYears, "balloon: the years the payment is computed over"},
      {qx::LoanField::name, "name for the schedule"},
      {qx::LoanField::street, "street address"},
      {qx::LoanField::city, "city - state - zip"},
  };
  for (const auto& [field, description] : loanOptions) {
    addText(schedule, "--" + std::string(qx::nameOf(field)), options.loan[field], description);
  }
  addText(schedule, "--date", options.date, "date on the printout, MM-DD-YYYY (default: the suite's date)");
  addText(schedule, "--copies", options.copies, "copies of the printout (default 1)");
  addText(schedule, "--format", options.format, "text (default), pdf, csv or json");
  addText(schedule, "-o", options.outputPath, "write to FILE instead of standard output");
  schedule.add_flag("--force", options.force, "replace the file of -o when it exists");
  schedule.add_flag("--by-year", options.byYear, "csv: one row per calendar year");
  schedule.add_flag("--no-header", options.noHeader, "csv: leave out the header row");
  addText(schedule, "--loans", options.loans,
          "a portfolio CSV (- for standard input), one loan a row, the option names as columns");
}

void addPaymentOptions(CLI::App& payment, qx::PaymentOptions& options) {
  addText(payment, "--amount", options.amount, "amount of the loan");
  addText(payment, "--rate", options.rate, "interest rate as a decimal");
  addText(payment, "--years", options.years, "term in years, at most 40");
  addText(payment, "--per-year", options.perYear, "payments per year, 1 to 12 (default 12)");
  addText(payment, "--format", options.format, "text (default) or json");
}

// One line naming what was not understood, pointing to the help.
int refuseArguments(const std::vector<std::string>& extras) {
  const std::string& first = extras.front();
  const char* what = first.rfind('-', 0) == 0 ? "unknown option" : "unexpected argument";
  std::fprintf(stderr, "quorvalex: %s %s; see quorvalex --help\n", what, first.c_str());
  return qx::kExitRefused;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) {
    const std::string failure = qx::handOver(qx::executablePath(argc, argv), "QX000");
    std::fprintf(stderr, "quorvalex: %s\n", failure.c_str());
    return 127;
  }

  CLI::App app("QUORVALEX mortgage schedules. Without arguments: the master menu.", "quorvalex");
  app.set_version_flag("--version", "quorvalex (QUORVALEX) " QUORVALEX_VERSION);
  app.allow_extras();
  qx::ScheduleOptions schedule;
  CLI::App* scheduleCommand =
      app.add_subcommand("schedule", "a schedule as text (the printout), pdf, csv or json");
  scheduleCommand->allow_extras();
  addScheduleOptions(*scheduleCommand, schedule);
  qx::PaymentOptions payment;
  CLI::App* paymentCommand = app.add_subcommand("payment", "the level payment of a loan");
  paymentCommand->allow_extras();
  addPaymentOptions(*paymentCommand, payment);

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    std::fprintf(stderr, "quorvalex: %s; see quorvalex --help\n", error.what());
    return qx::kExitRefused;
  }
  const std::vector<std::string> extras = app.remaining(true);
  if (!extras.empty()) return refuseArguments(extras);
  // Large blocks to a file or a pipe; glibc takes the size only with the buffer.
  static char outputBuffer[1 << 16];
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  if (scheduleCommand->parsed()) return qx::runScheduleCommand(schedule, stderr);
  if (paymentCommand->parsed()) return qx::runPaymentCommand(payment, stdout, stderr);
  std::fprintf(stderr, "quorvalex: name a command, schedule or payment; see quorvalex --help\n");
  return qx::kExitRefused;
}
