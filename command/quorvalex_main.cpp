// The suite's one command. Without arguments it starts the master menu;
// `schedule` and `payment` run the engine without a dialog, `apr` the
// annual percentage rate of any advances and payments, `compare` offers
// side by side; `serve` is the office's web page.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/apr_command.h"
#include "cli/compare_command.h"
#include "cli/merge_command.h"
#include "cli/payment_command.h"
#include "cli/schedule_command.h"
#include "cli/schedule_option_table.h"
#include "export/schedule_formats.h"
#include "program/hand_over.h"
#include "program/version.h"
#include "text/utf8.h"
#include "web/serve_module.h"

namespace {

// Each help lists the statuses its own command ends with.
constexpr const char* kExitStatuses = R"(Exit status:
  0      done
  1      a failure while running (each command's --help says which)
  2      a refused option or value; nothing written
  128+n  ended by signal n)";
// Set at the end of the schedule footer. As a raw string it is printed with its own line breaks
// and spaces, so a continuation line has to be indented by hand to the column where the text
// starts.
constexpr const char* kScheduleExitStatuses = R"(Exit status:
  0      done
  1      a failure while running: an output that cannot be opened or written,
         an input that cannot be read, a refused portfolio row, no usable font
  2      a refused option or value; nothing written
  128+n  ended by signal n; a file of -o is left as it was)";
// Status 1 here covers terms that are valid as typed but give no payment; a value that is itself
// refused ends with 2.
constexpr const char* kPaymentExitStatuses = R"(Exit status:
  0      done
  1      a failure while running: not computable for these terms, or
         standard output that cannot be written
  2      a refused option or value; nothing written
  128+n  ended by signal n)";

// Option help: the option, its kind of value, its group on the help page
// and one line of description (the page stays within 80 columns).
struct OptionHelp {
  // Borrowed pointers: they have to stay valid until the call that registers the option returns.
  // CLI11 keeps strings of its own after that, so callers may pass c_str() of locals.
  const char* value;
  const char* group;
  const char* description;
};

// An option whose text, when given, lands in `target`. Each one given is
// taken, so that a repeat is told in the command's words.
void addText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
             const OptionHelp& help) {
  // The callback holds a reference to `target`, so the options struct has to outlive app.parse. An
  // option not given leaves `target` empty, which is how absent is told from an empty text. Under
  // CLI11's default policy a second value would be a parse error; TakeLast lets the parse succeed,
  // and count() still shows the repeat to repeatedOption.
  command
      .add_option_function<std::string>(
          name, [&target](const std::string& text) { target = text; }, help.description)
      ->type_name(help.value)
      ->group(help.group)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// "--rate given twice": an option with a value given more than once.
std::optional<std::string> repeatedOption(const CLI::App& command) {
  for (const CLI::Option* option : command.get_options()) {
    // Flags expect no value, so their minimum is 0 and giving one twice is harmless.
    if (option->get_expected_min() == 0 || option->count() < 2) continue;
    // An option meant to be given again (--lump) takes every value.
    if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll) continue;
    // Two reads as "twice", three as "3 times".
    const std::string times = option->count() == 2 ? "twice" : std::to_string(option->count()) + " times";
    return option->get_name() + " given " + times;
  }
  // Also the answer for a command that was not named, as its options all count 0; main can
  // therefore ask about the commands without checking which one ran.
  return std::nullopt;
}

// The options of the table that the web page's fields are made from too.
void addScheduleOptions(CLI::App& schedule, qx::ScheduleOptions& options) {
  // A row becomes one of four kinds of option, tested in this order: a flag, a flag that answers
  // yes, a repeatable value, a plain value. A row that fits two kinds is taken as the earlier one.
  for (const qx::ScheduleOptionRow& row : qx::scheduleOptionTable()) {
    const std::string spelling = qx::optionSpelling(row);
    const std::string description(row.description);
    const std::string group(row.helpGroup);
    if (row.flag != nullptr) {
      // CLI11 writes straight into the field that row.flag picks out of `options`.
      schedule.add_flag(spelling, row.flag(options), description)->group(group);
    } else if (row.saysYes) {
      // The flag is stored as the text "yes", so it sits among the text answers like an option
      // typed with a value. The lambda captures what `answer` refers to, a field of `options`, and
      // so stays good after this loop step ends.
      std::optional<std::string>& answer = row.text(options);
      schedule.add_flag_callback(spelling, [&answer] { answer = "yes"; }, description)->group(group);
    } else if (row.repeatable) {
      std::optional<std::string>& values = row.text(options);
      schedule
          .add_option_function<std::vector<std::string>>(
              spelling,
              [&values](const std::vector<std::string>& given) {
                // CLI11 hands over the values together, in the order given; addRepeatedValue puts
                // them one by one into the single text that this row has for its answer.
                for (const std::string& value : given) qx::addRepeatedValue(values, value);
              },
              description)
          ->type_name(std::string(row.valueName))
          ->group(group)
          ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    } else {
      // Named so that it lives through the addText call, because OptionHelp carries bare pointers.
      const std::string valueName(row.valueName);
      addText(schedule, spelling, row.text(options), {valueName.c_str(), group.c_str(), description.c_str()});
    }
  }
  // The literals up to the + are joined by the compiler; std::string is needed there because two
  // char pointers cannot be added.
  schedule.footer(
      "A portfolio's header names its columns after the options without dashes\n"
      "(id,amount,rate,years,first-month,...); an option stands for a column\n"
      "that is missing or empty. text is the printout of QX002 (conventional)\n"
      "or QX004 (balloon); csv and json figures have two places. svg is the\n"
      "chart of the schedule, report the client report (a PDF), one loan each.\n"
      "\n"
      "Examples:\n"
      "  quorvalex schedule --amount 100000 --rate .12 --years 30 \\\n"
      "      --first-month 1 --first-year 1986 --name \"JOHN Q. SAMPLE\" -o smith.txt\n"
      "  quorvalex schedule --loans loans.csv --format csv --by-year >years.csv\n"
      "\n"
      "  quorvalex schedule ... --extra 200 --format csv --by-loan   # what it saves\n"
      "\n"
      "\n" + std::string(kScheduleExitStatuses) + "\n\nSee man quorvalex.");
}

// Every row is an option with a value, with no flags or repeatables, so addText serves for the
// whole table and a second --rate is refused by repeatedOption.
void addPaymentOptions(CLI::App& payment, qx::PaymentOptions& options) {
  for (const qx::PaymentOptionRow& row : qx::paymentOptionTable()) {
    const std::string valueName(row.valueName), group(row.helpGroup), description(row.description);
    addText(payment, "--" + std::string(row.name), row.text(options),
            {valueName.c_str(), group.c_str(), description.c_str()});
  }
  // The example can be checked by hand: .12 a year is .01 a month over 360 months, and 100000 *
  // .01 / (1 - 1.01^-360) is 1028.61.
  payment.footer(
      "The payment as QX005 shows it, to the nearest cent.\n"
      "\n"
      "Example:\n"
      "  quorvalex payment --amount 100000 --rate .12 --years 30    # 1028.61\n"
      "\n"
      "\n" + std::string(kPaymentExitStatuses) + "\n\nSee man quorvalex.");
}

// An option given again for each value it takes.
void addRepeatable(CLI::App& command, const std::string& name, std::vector<std::string>& target,
                   const OptionHelp& help) {
  // Values are appended to `target` in the order given. TakeAll both keeps them and marks the
  // option for repeatedOption as one that may be repeated. `target` is held by reference and has
  // to outlive the parse.
  command
      .add_option_function<std::vector<std::string>>(
          name,
          [&target](const std::vector<std::string>& given) { target.insert(target.end(), given.begin(), given.end()); },
          help.description)
      ->type_name(help.value)
      ->group(help.group)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

// "Required" stands only in the group's heading. CLI11 is not told of it, so a command line
// without an advance or a payment still parses.
void addAprOptions(CLI::App& apr, qx::AprOptions& options) {
  constexpr const char* kTransaction = "Transaction (required: an advance and a payment)";
  addRepeatable(apr, "--advance", options.advances,
                {"AMT@DATE[*N/PERIOD]", kTransaction, "money advanced on a date; again for more"});
  // In the footer's first example, 230@02-10-1978*24/monthly is 24 payments of 230, or 5520 in
  // all, against an advance of 5000: a finance charge of 520.
  addRepeatable(apr, "--payments", options.payments,
                {"AMT@DATE[*N/PERIOD]", kTransaction, "a payment, or N of them a PERIOD apart; again"});
  addText(apr, "--streams", options.streams,
          {"FILE.csv", kTransaction, "advances and payments, one a row (- for stdin)"});
  addText(apr, "--disclosed-apr", options.disclosedApr,
          {"PERCENT", "Check", "an APR as disclosed: within tolerance or not"});
  addText(apr, "--format", options.format, {"FORMAT", "Output", "text (default) or json"});
  // The tolerance in numbers: for a regular transaction at 9.69, a disclosed 9.75 is .06 away and
  // within .125.
  apr.footer(
      "The annual percentage rate by the actuarial method of Regulation Z,\n"
      "Appendix J. A stream is AMOUNT@MM-DD-YYYY, or AMOUNT@MM-DD-YYYY*N/PERIOD\n"
      "for N of them from that date, PERIOD one of daily, weekly, biweekly,\n"
      "semimonthly, monthly, quarterly, semiannual, annual, N-weeks, N-months.\n"
      "A CSV file's header names kind,amount,date and count,period if wanted;\n"
      "kind is advance or payment. --disclosed-apr: accurate within 1/8 point,\n"
      "1/4 for an irregular transaction.\n"
      "\n"
      "Examples:\n"
      "  quorvalex apr --advance 5000@01-10-1978 --payments 230@02-10-1978*24/monthly\n"
      "      # APR 9.69%\n"
      "  quorvalex apr --advance 1000@01-03-1978 --payments 1080@09-15-1978 \\\n"
      "      --format json\n"
      "  quorvalex apr --streams loan.csv --disclosed-apr 9.75\n"
      "\n"
      "Exit status:\n"
      "  0      done\n"
      "  1      no APR: no rate, or more than one, solves the transaction; a file\n"
      "         that cannot be read, an output that cannot be written\n"
      "  2      a refused option, value or row; nothing written\n"
      "  128+n  ended by signal n\n"
      "\n"
      "See man quorvalex.");
}

// The loan's answers every offer shares, as the schedule's options; each
// offer's own; the output's.
void addCompareOptions(CLI::App& compare, qx::CompareOptions& options) {
  // The index is cast to LoanField and then used as the key into options.common, so the rows of
  // kLoanFields have to stand in the order of the enum. A row moved or inserted on one side alone
  // would store an answer under another field.
  for (size_t i = 0; i < qx::kLoanFields.size(); ++i) {
    const qx::LoanFieldRow& row = qx::kLoanFields[i];
    const qx::LoanField field = static_cast<qx::LoanField>(i);
    // A what-if is not compared; an offer's label is its column's.
    if (row.description.empty() || qx::isScenarioField(field)) continue;
    const std::string valueName(row.valueName);
    const std::string group(row.helpGroup);
    const std::string description(row.description);
    // The option writes into the shared answers; an offer's own values arrive separately, as the
    // text of --offer.
    addText(compare, "--" + std::string(row.name), options.common[field],
            {valueName.c_str(), group.c_str(), description.c_str()});
  }
  constexpr const char* kOffers = "Offers (two to four)";
  // No delimiter is set, so CLI11 passes an offer on whole, commas included. The count of two to
  // four is told in the heading and not enforced by the parse.
  addRepeatable(compare, "--offer", options.offers,
                {"NAME=VALUE,...", kOffers, "one offer's own answers, as rate=6.5%,points=1"});
  constexpr const char* kOutput = "Output";
  addText(compare, "--format", options.format, {"FORMAT", kOutput, "text (default), csv, json, pdf or svg"});
  addText(compare, "-o", options.outputPath, {"FILE", kOutput, "write to FILE (- stdout), in place once complete"});
  compare.add_flag("--force", options.force, "replace the FILE of -o if it exists")->group(kOutput);
  addText(compare, "--date", options.date, {"MM-DD-YYYY", kOutput, "date shown (default: the suite's)"});
  // In the example Bank B asks 1.5 points on 300,000, which is 4,500, and 1,200 in fees: 5,700 at
  // closing to be repaid by its lower rate.
  compare.footer(
      "Each offer is the shared options with its own answers over them: the\n"
      "monthly payment and its parts, the APR, the points and fees at closing,\n"
      "what is paid in 5 years, the total interest and the payment at which a\n"
      "lower rate repays a higher cost at closing. pdf is one page for the\n"
      "borrower, svg the chart of what each has cost to date.\n"
      "\n"
      "Example:\n"
      "  quorvalex compare --amount 300000 --years 30 --first-month 1 \\\n"
      "      --first-year 2027 --offer \"label=Bank A,rate=6.5%\" \\\n"
      "      --offer \"label=Bank B,rate=6.125%,points=1.5,fees=1,200\"\n"
      "\n"
      "Exit status:\n"
      "  0      done\n"
      "  1      an output that cannot be opened or written\n"
      "  2      a refused option, offer or value; nothing written\n"
      "  128+n  ended by signal n\n"
      "\n"
      "See man quorvalex.");
}

void addMergeOptions(CLI::App& merge, qx::MergeOptions& options) {
  // A name without dashes makes this a positional argument, so plain words after merge land in
  // `inputs` instead of among the extras that refuseArguments reports. It is not marked required,
  // so merge with no FILE parses too.
  merge.add_option("FILE", options.inputs, "a by-month CSV of shards (- for standard input)")
      ->type_name("FILE")
      ->group("Input")
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  addText(merge, "--format", options.format, {"FORMAT", "Output", "csv (default) or json"});
  addText(merge, "-o", options.outputPath, {"FILE", "Output", "write to FILE (- stdout), in place once complete"});
  merge.add_flag("--force", options.force, "replace the FILE of -o if it exists")->group("Output");
  merge.add_flag("--no-header", options.noHeader, "csv: leave out the header row")->group("Output");
  merge.footer(
      "The cash flows by month of a portfolio's shards (quorvalex schedule --loans\n"
      "FILE --by-month --format csv --shard K/N on each host), added up in exact\n"
      "cents and written in the order of the months: the bytes one run over the\n"
      "whole portfolio writes. A FILE may hold several aggregates, each under its\n"
      "header.\n"
      "\n"
      "Example:\n"
      "  quorvalex merge months-1.csv months-2.csv months-3.csv -o months.csv\n"
      "\n"
      "\n" + std::string(kExitStatuses) + "\n\nSee man quorvalex.");
}

// A subcommand whose options `add` gives, kept in `options`; what it does
// not know is told by refuseArguments, not by CLI11.
template <class Options>
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description, Options& options,
                     void (*add)(CLI::App&, Options&)) {
  // The app owns the subcommand; the returned pointer serves to ask later whether it was parsed
  // and is valid as long as `app`.
  CLI::App* command = app.add_subcommand(name, description);
  // Without this CLI11 would throw on an unknown argument; with it the argument is kept for
  // app.remaining in main.
  command->allow_extras();
  add(*command, options);
  return command;
}

// One line naming what was not understood, pointing to the help.
int refuseArguments(const std::vector<std::string>& extras) {
  const std::string& first = extras.front();
  // rfind with position 0 tests only the start of the text: "--rtae" is an unknown option, "loan"
  // an unexpected argument.
  const char* what = first.rfind('-', 0) == 0 ? "unknown option" : "unexpected argument";
  std::fprintf(stderr, "quorvalex: %s %s; see quorvalex --help\n", what, qx::shownInMessage(first).c_str());
  return qx::kExitRefused;
}

// Whether what went to standard output got out; said on stderr when not.
int outputWritten() {
  // The C++ stream is flushed first, since what it holds goes on into stdout's buffer; fflush then
  // pushes that out. A full disk or closed pipe may show only at this point, so success is not
  // reported before both have passed.
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0) return qx::kExitDone;
  std::fprintf(stderr, "quorvalex: standard output: cannot be written: %s\n", std::strerror(errno));
  return qx::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) {
    // A return from handOver is taken as failure: its text is printed and the command ends with
    // 127, the status shells use for a command not found.
    const std::string failure = qx::handOver(qx::executablePath(argc, argv), "QX000");
    std::fprintf(stderr, "quorvalex: %s\n", failure.c_str());
    return 127;
  }

  CLI::App app("QUORVALEX mortgage schedules. Without arguments: the master menu.", "quorvalex");
  // Names, kinds of value and descriptions side by side within 80 columns.
  app.get_formatter()->column_width(28);
  app.footer(std::string(kExitStatuses) +
             "\n\nRun quorvalex COMMAND --help for a command's options; see man quorvalex.");
  // Joined by the compiler, so QUORVALEX_VERSION has to be a string literal.
  app.set_version_flag("--version", "quorvalex (QUORVALEX) " QUORVALEX_VERSION);
  app.allow_extras();
  // This and the other option structs live in main because the callbacks registered below write
  // into them by reference during app.parse, and the run calls read them afterwards.
  qx::ScheduleOptions schedule;
  CLI::App* scheduleCommand =
      addCommand(app, "schedule", "a schedule: " + qx::formatNames(), schedule, addScheduleOptions);
  qx::PaymentOptions payment;
  CLI::App* paymentCommand = addCommand(app, "payment", "the level payment of a loan", payment, addPaymentOptions);
  qx::AprOptions apr;
  CLI::App* aprCommand =
      addCommand(app, "apr", "the annual percentage rate of advances and payments", apr, addAprOptions);
  qx::CompareOptions compare;
  CLI::App* compareCommand =
      addCommand(app, "compare", "offers of a loan side by side, with their APRs", compare, addCompareOptions);
  qx::MergeOptions merge;
  CLI::App* mergeCommand =
      addCommand(app, "merge", "the cash flows by month of shards, added up", merge, addMergeOptions);

  qx::ServeOptions serve;
  CLI::App* serveCommand = app.add_subcommand("serve", "the office's web page of schedules");
  serveCommand->allow_extras();
  // row.text is a pointer to a member of ServeOptions, so serve.*row.text is the field this row
  // fills.
  for (const qx::ServeOptionRow& row : qx::serveOptionTable()) {
    const std::string name(row.name), valueName(row.valueName), description = qx::serveOptionHelp(row);
    addText(*serveCommand, name, serve.*row.text, {valueName.c_str(), "Server", description.c_str()});
  }
  serveCommand->footer(std::string(qx::kServeHelpFooter));

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    // CLI11 reports help and version as exceptions with exit code 0. app.exit prints the text, and
    // outputWritten then decides the status, so help sent to a full disk ends as a failure.
    if (error.get_exit_code() == 0) {  // --help, --version
      app.exit(error);
      return outputWritten();
    }
    std::fprintf(stderr, "quorvalex: %s; see quorvalex --help\n", qx::shownInMessage(error.what(), 200).c_str());
    return qx::kExitRefused;
  }
  // true also gathers what the subcommands left over. Leftovers are told before repeats, so a line
  // with both a misspelt option and a doubled one is refused for the misspelling.
  const std::vector<std::string> extras = app.remaining(true);
  if (!extras.empty()) return refuseArguments(extras);
  for (const CLI::App* command : {scheduleCommand, paymentCommand, aprCommand, compareCommand, mergeCommand,
                                    serveCommand}) {
    if (std::optional<std::string> repeat = repeatedOption(*command)) {
      qx::tell(stderr, *repeat);
      return qx::kExitRefused;
    }
  }
  // Large blocks to a file or a pipe; glibc takes the size only with the buffer.
  static char outputBuffer[1 << 16];
  // This has to come before anything is written to stdout. The buffer is static because stdout is
  // flushed once more at exit, after main's locals are gone.
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  if (scheduleCommand->parsed()) return qx::runScheduleCommand(schedule, stderr);
  if (paymentCommand->parsed()) return qx::runPaymentCommand(payment, stdout, stderr);
  if (aprCommand->parsed()) return qx::runAprCommand(apr, stdout, stderr);
  if (compareCommand->parsed()) return qx::runCompareCommand(compare, stderr);
  if (mergeCommand->parsed()) return qx::runMergeCommand(merge, stderr);
  if (serveCommand->parsed()) return qx::runLoadedServeCommand(serve, stdout, stderr);
  // Reached when the arguments parsed but none of them named a command; nothing has run, so the
  // status is that of a refusal.
  std::fprintf(stderr,
               "quorvalex: name a command, schedule, payment, apr, compare, merge or serve; see quorvalex --help\n");
  return qx::kExitRefused;
}
