// The suite's one command. Without arguments it starts the master menu;
// `schedule` and `payment` run the engine without a dialog.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/loan_fields.h"
#include "cli/payment_command.h"
#include "cli/schedule_command.h"
#include "cli/schedule_option_table.h"
#include "program/hand_over.h"
#include "web/serve_command.h"

namespace {

// An option whose text, when given, lands in `target`.
void addText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
             const std::string& description) {
  command.add_option_function<std::string>(
      name, [&target](const std::string& text) { target = text; }, description);
}

// The options of the table that the web page's fields are made from too.
void addScheduleOptions(CLI::App& schedule, qx::ScheduleOptions& options) {
  for (const qx::ScheduleOptionRow& row : qx::scheduleOptionTable()) {
    const std::string spelling = qx::optionSpelling(row);
    const std::string description(row.description);
    if (row.flag != nullptr) {
      schedule.add_flag(spelling, options.*row.flag, description);
    } else {
      addText(schedule, spelling, row.text(options), description);
    }
  }
}

void addPaymentOptions(CLI::App& payment, qx::PaymentOptions& options) {
  for (const qx::PaymentOptionRow& row : qx::paymentOptionTable()) {
    addText(payment, "--" + std::string(row.name), options.*row.text, std::string(row.description));
  }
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
      app.add_subcommand("schedule", "a schedule as text (the printout), pdf, csv, json, the chart (svg) "
                                     "or the client report");
  scheduleCommand->allow_extras();
  addScheduleOptions(*scheduleCommand, schedule);
  qx::PaymentOptions payment;
  CLI::App* paymentCommand = app.add_subcommand("payment", "the level payment of a loan");
  paymentCommand->allow_extras();
  addPaymentOptions(*paymentCommand, payment);

  qx::ServeOptions serve;
  CLI::App* serveCommand = app.add_subcommand("serve", "the web pages of the schedules and the payment calculator");
  serveCommand->allow_extras();
  addText(*serveCommand, "--listen", serve.listen,
          std::string("ADDRESS:PORT to listen on (default ") + qx::kDefaultListen + "; port 0: a free one)");

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    if (error.get_exit_code() == 0) return app.exit(error);  // --help, --version
    std::fprintf(stderr, "quorvalex: %s; see quorvalex --help\n", error.what());
    return qx::kExitRefused;
  }
  const std::vector<std::string> extras = app.remaining(true);
  if (!extras.empty()) return refuseArguments(extras);
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 16);
  if (scheduleCommand->parsed()) return qx::runScheduleCommand(schedule, stderr);
  if (paymentCommand->parsed()) return qx::runPaymentCommand(payment, stdout, stderr);
  if (serveCommand->parsed()) return qx::runServeCommand(serve, stdout, stderr);
  std::fprintf(stderr, "quorvalex: name a command, schedule, payment or serve; see quorvalex --help\n");
  return qx::kExitRefused;
}
