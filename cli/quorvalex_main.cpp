// The suite's one command. Without arguments it starts the master menu;
// `schedule` and `payment` run the engine without a dialog.
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "cli/loan_fields.h"
#include "cli/payment_command.h"
#include "cli/schedule_command.h"
#include "program/hand_over.h"
#include "program/version.h"
#include "text/utf8.h"

namespace {

// The same text closes three help pages: the main one and those of both commands.
// HelpVersionAndUnknownOptions looks for parts of it word for word, spaces and line breaks
// included, so realigning its columns fails that test.
constexpr const char* kExitStatuses = R"(Exit status:
  0      done
  1      a failure while running: an output that cannot be opened or written,
         an input that cannot be read, a refused portfolio row
  2      a refused option or value; nothing written
  128+n  ended by signal n; a file of -o is left as it was)";

// Option help: the option, its kind of value, its group on the help page
// and one line of description (the page stays within 80 columns).
struct OptionHelp {
  const char* value;
  const char* group;
  const char* description;
};

// The group texts are headings on the help page. CLI11 gathers options under one heading by equal
// text, so options that belong together must pass the same constant. The balloon heading is 76
// characters long, close to the 79 the help test allows a line.
constexpr const char* kLoanGroup =
    "Loan (required: --amount --rate --years --first-month --first-year)";
constexpr const char* kBalloonGroup =
    "Balloon (--kind balloon): --payment, or --payment-rate and --amortized-years";
constexpr const char* kPrintoutGroup = "Printout (text and pdf)";
constexpr const char* kOutputGroup = "Output";
constexpr const char* kScenarioGroup = "What if (computed in exact arithmetic)";

// An option whose text, when given, lands in `target`. Each one given is
// taken, so that a repeat is told in the command's words.
void addText(CLI::App& command, const std::string& name, std::optional<std::string>& target,
             const OptionHelp& help) {
  // The callback keeps a reference to `target`, so the options structure must stay in place until
  // the parse is over. TakeLast lets a repeat through: by default CLI11 throws its own error at a
  // second value, and repeatedOption would not get to see the count.
  command
      .add_option_function<std::string>(
          name, [&target](const std::string& text) { target = text; }, help.description)
      ->type_name(help.value)
      ->group(help.group)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

// "--rate given twice": an option with a value given more than once.
std::optional<std::string> repeatedOption(const CLI::App& command) {
  // Needs a parsed command, as the counts are 0 before that. The search ends at the first repeated
  // option in the order they were added.
  for (const CLI::Option* option : command.get_options()) {
    // A flag expects no value, so its minimum is 0 and giving --force twice passes without a word.
    if (option->get_expected_min() == 0 || option->count() < 2) continue;
    // An option meant to be given again (--lump) takes every value.
    if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll) continue;
    // TakeLast drops the earlier values from the result but not from the count, so --name A --name
    // B --name C still counts 3 and reads "--name given 3 times".
    const std::string times = option->count() == 2 ? "twice" : std::to_string(option->count()) + " times";
    return option->get_name() + " given " + times;
  }
  return std::nullopt;
}

void addScheduleOptions(CLI::App& schedule, qx::ScheduleOptions& options) {
  // The order of the rows is the order of the options within each group of the help page.
  const std::vector<std::pair<qx::LoanField, OptionHelp>> loanOptions = {
      {qx::LoanField::kind, {"KIND", kLoanGroup, "conventional (default) or balloon"}},
      {qx::LoanField::amount, {"DOLLARS", kLoanGroup, "amount of the loan, no comma or $"}},
      {qx::LoanField::rate, {"DECIMAL", kLoanGroup, "interest rate, .12 for 12% (balloon: its rate)"}},
      {qx::LoanField::years, {"YEARS", kLoanGroup, "term, at most 40 (balloon: years to the balloon)"}},
      {qx::LoanField::firstMonth, {"1-12", kLoanGroup, "month of the first payment"}},
      {qx::LoanField::firstYear, {"YEAR", kLoanGroup, "year of the first payment, 1900 or later"}},
      {qx::LoanField::tax, {"DECIMAL", kLoanGroup, "marginal tax rate; 0 (default): no tax saving"}},
      {qx::LoanField::payment, {"DOLLARS", kBalloonGroup, "the payment as agreed (conventional: chosen)"}},
      {qx::LoanField::paymentRate, {"DECIMAL", kBalloonGroup, "rate the payment is computed at, up to 1"}},
      {qx::LoanField::amortizedYears, {"YEARS", kBalloonGroup, "years the payment is computed over"}},
      {qx::LoanField::name, {"TEXT", kPrintoutGroup, "borrower's name"}},
      {qx::LoanField::street, {"TEXT", kPrintoutGroup, "street address"}},
      {qx::LoanField::city, {"TEXT", kPrintoutGroup, "city - state - zip"}},
  };
  // nameOf supplies the words after the dashes, so firstMonth becomes --first-month and an option
  // cannot drift from its field's name. The callback made here writes into the field's own slot of
  // options.loan later, during the parse.
  for (const auto& [field, help] : loanOptions) {
    addText(schedule, "--" + std::string(qx::nameOf(field)), options.loan[field], help);
  }
  addText(schedule, "--extra", options.loan[qx::LoanField::extra],
          {"DOLLARS", kScenarioGroup, "extra principal with every payment"});
  addText(schedule, "--extra-from", options.loan[qx::LoanField::extraFrom],
          {"MM-YYYY", kScenarioGroup, "the extra from that payment on"});
  // Several lump sums make one answer, as a portfolio's lump column holds them.
  std::optional<std::string>& lumps = options.loan[qx::LoanField::lump];
  schedule
      .add_option_function<std::vector<std::string>>(
          "--lump",
          [&lumps](const std::vector<std::string>& given) {
            // CLI11 hands over all the values in one call. The first stands alone and each later
            // one follows a semicolon: --lump 500@01-1990 --lump 1000@06-1991 leaves
            // "500@01-1990;1000@06-1991". With no --lump the callback does not run and the slot
            // stays empty.
            for (const std::string& lump : given) lumps = lumps ? *lumps + ";" + lump : lump;
          },
          "DOLLARS@MM-YYYY: one extra payment; again for more")
      ->type_name("AMT@MM-YYYY")
      ->group(kScenarioGroup)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  // The defaults named in these descriptions are words for the reader; nothing here stores them.
  // An option left out stays an empty optional, which keeps "not given" apart from "given with the
  // default value": --format json --copies 1 is refused although 1 is the default.
  addText(schedule, "--date", options.date, {"MM-DD-YYYY", kPrintoutGroup, "date shown (default: the suite's)"});
  addText(schedule, "--copies", options.copies, {"N", kPrintoutGroup, "copies of the printout (default 1)"});
  addText(schedule, "--format", options.format, {"FORMAT", kOutputGroup, "text (default), pdf, csv or json"});
  addText(schedule, "--arithmetic", options.arithmetic,
          {"single|exact", kOutputGroup, "as the office machine (default), or cents"});
  addText(schedule, "-o", options.outputPath,
          {"FILE", kOutputGroup, "write to FILE (- stdout), in place once complete"});
  schedule.add_flag("--force", options.force, "replace the FILE of -o if it exists")->group(kOutputGroup);
  schedule.add_flag("--by-year", options.byYear, "csv: one row per calendar year")->group(kOutputGroup);
  schedule.add_flag("--by-loan", options.byLoan, "csv: one row per loan")->group(kOutputGroup);
  schedule.add_flag("--no-header", options.noHeader, "csv: leave out the header row")->group(kOutputGroup);
  addText(schedule, "--loans", options.loans,
          {"FILE.csv", "Portfolio", "one loan a row (- for standard input)"});
  schedule.footer(
      "A portfolio's header names its columns after the options without dashes\n"
      "(id,amount,rate,years,first-month,...); an option stands for a column\n"
      "that is missing or empty. text is the printout of QX002 (conventional)\n"
      "or QX004 (balloon); csv and json figures have two places.\n"
      "\n"
      "Examples:\n"
      "  quorvalex schedule --amount 100000 --rate .12 --years 30 \\\n"
      "      --first-month 1 --first-year 1986 --name \"JOHN Q. SAMPLE\" -o smith.txt\n"
      "  quorvalex schedule --loans loans.csv --format csv --by-year >years.csv\n"
      "\n"
      "  quorvalex schedule ... --extra 200 --format csv --by-loan   # what it saves\n"
      "\n"
      "\n" + std::string(kExitStatuses) + "\n\nSee man quorvalex.");
}

// No value is checked while parsing. CLI11 sees plain text here, so a bad number such as --amount
// lots is refused later, in the command's own words.
void addPaymentOptions(CLI::App& payment, qx::PaymentOptions& options) {
  constexpr const char* kTerms = "Terms (required: --amount --rate --years)";
  addText(payment, "--amount", options.amount, {"DOLLARS", kTerms, "amount of the loan, no comma or $"});
  addText(payment, "--rate", options.rate, {"DECIMAL", kTerms, "interest rate, .12 for 12%"});
  addText(payment, "--years", options.years, {"YEARS", kTerms, "term, at most 40"});
  addText(payment, "--per-year", options.perYear, {"1-12", kTerms, "payments per year (default 12)"});
  addText(payment, "--format", options.format, {"FORMAT", kOutputGroup, "text (default) or json"});
  addText(payment, "--arithmetic", options.arithmetic,
          {"single|exact", kOutputGroup, "as the office machine (default), or cents"});
  payment.footer(
      "The payment as QX005 shows it, to the nearest cent.\n"
      "\n"
      "Example:\n"
      "  quorvalex payment --amount 100000 --rate .12 --years 30    # 1028.61\n"
      "\n"
      "\n" + std::string(kExitStatuses) + "\n\nNot computable for these terms is a failure (1). See man quorvalex.");
}

// One line naming what was not understood, pointing to the help.
int refuseArguments(const std::vector<std::string>& extras) {
  // The caller must pass at least one entry. From --colour red both words are left over, and
  // naming just the first keeps the answer to one line.
  const std::string& first = extras.front();
  // With position 0, rfind can match at the very start alone, so this asks whether the word begins
  // with a dash. An empty word does not.
  const char* what = first.rfind('-', 0) == 0 ? "unknown option" : "unexpected argument";
  std::fprintf(stderr, "quorvalex: %s %s; see quorvalex --help\n", what, qx::shownInMessage(first).c_str());
  return qx::kExitRefused;
}

// Whether what went to standard output got out; said on stderr when not.
int outputWritten() {
  // CLI11 writes its help through std::cout, which feeds stdout, so the stream is flushed first
  // and the C buffer after it. A full disk may not show before this point.
  std::cout.flush();
  if (std::cout && std::fflush(stdout) == 0) return qx::kExitDone;
  std::fprintf(stderr, "quorvalex: standard output: cannot be written: %s\n", std::strerror(errno));
  return qx::kExitFailed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc <= 1) {
    // Coming back from handOver is itself taken as the failure, with the returned text as its
    // reason. 127 is the status shells give for a command that cannot be found.
    const std::string failure = qx::handOver(qx::executablePath(argc, argv), "QX000");
    std::fprintf(stderr, "quorvalex: %s\n", failure.c_str());
    return 127;
  }

  CLI::App app("QUORVALEX mortgage schedules. Without arguments: the master menu.", "quorvalex");
  // Names, kinds of value and descriptions side by side within 80 columns.
  app.get_formatter()->column_width(28);
  app.footer(std::string(kExitStatuses) +
             "\n\nRun quorvalex COMMAND --help for a command's options; see man quorvalex.");
  app.set_version_flag("--version", "quorvalex (QUORVALEX) " QUORVALEX_VERSION);
  // Unknown words are collected instead of raising CLI11's own error, which leaves their wording
  // to refuseArguments. The commands below need the same, as words after a command's name are
  // gathered there.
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
    // CLI11 throws for --help and --version too, with exit code 0, and exit() prints their text.
    // Going through outputWritten makes a help page that could not be written end in a failure
    // status.
    if (error.get_exit_code() == 0) {  // --help, --version
      app.exit(error);
      return outputWritten();
    }
    // The parser's text may quote what was typed, so it passes through shownInMessage like an
    // unknown word does.
    std::fprintf(stderr, "quorvalex: %s; see quorvalex --help\n", qx::shownInMessage(error.what(), 200).c_str());
    return qx::kExitRefused;
  }
  // `true` also collects the words left over inside the commands; without it an unknown option
  // after `schedule` would go unnoticed.
  const std::vector<std::string> extras = app.remaining(true);
  if (!extras.empty()) return refuseArguments(extras);
  // This runs before the command looks at its values, so payment --years 3 --years 4 is told of
  // the repeat and not of the missing amount. The command that was not named has counts of 0 and
  // passes.
  for (const CLI::App* command : {scheduleCommand, paymentCommand}) {
    if (std::optional<std::string> repeat = repeatedOption(*command)) {
      std::fprintf(stderr, "%s\n", repeat->c_str());
      return qx::kExitRefused;
    }
  }
  // Large blocks to a file or a pipe; glibc takes the size only with the buffer.
  static char outputBuffer[1 << 16];
  // setvbuf must come before the first output on stdout; the help path, which writes there, has
  // already returned. The buffer is static because stdio still flushes it at exit, after the
  // locals of main are gone.
  std::setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer);
  if (scheduleCommand->parsed()) return qx::runScheduleCommand(schedule, stderr);
  if (paymentCommand->parsed()) return qx::runPaymentCommand(payment, stdout, stderr);
  std::fprintf(stderr, "quorvalex: name a command, schedule or payment; see quorvalex --help\n");
  return qx::kExitRefused;
}
