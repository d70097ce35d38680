/*
 * Asks for the terms of a loan in a dialog that is described by constant tables. A profile lists
 * its questions in order, each with its prompt, its target field in LoanTerms, its checks and the
 * line ends around a refusal. enterLoanTerms sends the questions through a DialogWalk, which
 * prints what opens or closes a part and skips the payment way not chosen; the free ask repeats a
 * question until its checks pass. The same checks serve refusalInPlainWords, which judges a value
 * without a console.
 */
#include "dialog/terms_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "arithmetic/single_math.h"
#include "schedule/amortization.h"
#include "schedule/level_payment.h"

namespace qx {

// One program's dialog as plain data. It holds views and a span and owns none of the text or
// questions, so what it refers to must live as long as it does; the profiles below refer to
// literals and constant arrays.
struct TermsDialogProfile {
  // What an answer must satisfy to pass one check.
  enum class Condition {
    // Accepts whatever comes. It is the default of a Check, so that a question with fewer than
    // three checks can leave the rest of its slots alone.
    any,
    belowOne,
    notAboveOne,
    notAboveForty,
    monthOfYear,
    notBelow1900,
    aboveZero,
    // years x 12 is a whole number of monthly payments
    wholeMonths,
    whole,
    // 1 + rate / 12 stays positive, so the payment power has a real value
    aboveMinusTwelve,
    // small enough that forty years of balances stay within the float range
    amountLimit,
    notBelowMinusOne,
    // The number of conditions, not a condition. It has to stay last, as the size of kPlainReasons
    // is checked against it.
    count,
  };

  // A check with a condition other than `any` needs a message: ask takes an empty one as
  // acceptance.
  struct Check {
    Condition acceptedWhen = Condition::any;
    std::string_view message;
  };

  enum class PromptForm {
    question,          // prompt, "? ", answer
    textThenQuestion,  // prompt printed first, then an answer after "? " alone
    plain,             // prompt, answer
  };

  // One number question. Every refusal of it ends the same way and asks
  // again from the same point.
  struct Question {
    // Says which field the answer goes to, and also identifies the question when questionFilling
    // looks it up.
    float LoanTerms::*answer = nullptr;
    // Questions about the mortgage terms leave this out, so a question for another part must name
    // its part.
    TermsPart part = TermsPart::terms;
    std::string_view prompt;
    PromptForm form = PromptForm::question;
    int firstAskLineEnds = 0;  // before the first ask only
    int reaskLineEnds = 0;     // before every ask
    // Tried in order; the first one that fails supplies the message, so the order decides what the
    // user reads when several fail.
    std::array<Check, 3> checks{};
    bool endsLineInReverse = false;
    int lineEndsAfter = 0;
    bool reverseBeforeBeep = false;
  };

  // The balloon programs' choice between a computed and a typed payment:
  // what comes before their questions and after the computed one's.
  struct PaymentChoice {
    // Printed before the Y/N question, which is asked once in a dialog and not repeated.
    int lineEndsBefore = 0;
    bool cursorOnBeforeQuestion = false;
    std::string_view question;
    int lineEndsBeforeComputed = 0;
    std::string_view computedText;
  };

  LoanKind kind = LoanKind::conventional;
  std::array<std::string_view, 2> taxExplanation;  // before the tax rate
  int headingLineEndsBefore = 0;                   // the heading comes before the loan amount
  std::string_view heading;
  int headingLineEndsAfter = 0;
  PaymentChoice payment;  // balloon programs only
  // Every question in the order asked, each in its part; the parts follow
  // the order of TermsPart, and the computed payment's questions come before
  // the typed payment's.
  std::span<const Question> questions;
};

namespace {

using Profile = TermsDialogProfile;
using Question = Profile::Question;
using Condition = Profile::Condition;
using Check = Profile::Check;
using PromptForm = Profile::PromptForm;

constexpr std::string_view kDecimalMessage = " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ";
constexpr std::string_view kMaximumTermMessage = " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ";
// For the years to the balloon only; the amortization question of the same program uses the
// message above.
constexpr std::string_view kPrinterBalloonMaximumTermMessage = "***ERROR*** MAXIMUM TERM IS 40 YEARS ";
constexpr std::string_view kMonthMessage = " ***ERROR*** MONTH OUT OF RANGE, MUST BE 1 - 12 ";
constexpr std::string_view kYearMessage = " ***ERROR*** ENTER AS 19YY (EXAMPLE: 1984) - RE-ENTER ";
// Differs from kYearMessage just in the letter case of "Example", so the two cannot be merged
// without changing a screen.
constexpr std::string_view kScreenConventionalYearMessage =
    " ***ERROR*** ENTER AS 19YY (Example: 1984) - RE-ENTER ";

// Terms the schedule cannot be computed from.
constexpr std::string_view kTermNotPositiveMessage =
    " ***ERROR*** TERM MUST BE MORE THAN 0 YEARS - RE-ENTER ";
constexpr std::string_view kTermNotWholeMonthsMessage =
    " ***ERROR*** TERM MUST BE A WHOLE NUMBER OF MONTHS - RE-ENTER ";
constexpr std::string_view kMonthNotWholeMessage = " ***ERROR*** MONTH MUST BE A WHOLE NUMBER - RE-ENTER ";
constexpr std::string_view kYearNotWholeMessage = " ***ERROR*** YEAR MUST BE A WHOLE NUMBER - RE-ENTER ";
constexpr std::string_view kRateTooLowMessage = " ***ERROR*** RATE MUST BE ABOVE -12 - RE-ENTER ";
constexpr std::string_view kAmountTooLargeMessage =
    " ***ERROR*** AMOUNT MUST BE UNDER 10,000,000,000 - RE-ENTER ";
constexpr std::string_view kTaxRateTooLowMessage = " ***ERROR*** TAX RATE MUST NOT BE BELOW -1 - RE-ENTER ";
// A float holds 1e10 exactly and the comparison is strict, so 10,000,000,000 itself is refused, as
// the message says.
constexpr float kAmountLimit = 1e10f;

// `bound` is the upper limit and is tried first. A rate of 7.5 fails it; -12 passes it and fails
// the second check, since 1 + -12 / 12 is 0.
constexpr std::array<Check, 3> rateChecks(Condition bound) {
  return {{{bound, kDecimalMessage}, {Condition::aboveMinusTwelve, kRateTooLowMessage}}};
}

// The middle check is needed for 0: 0 * 12 is a whole number of payments, so the last check alone
// would accept it. 45.5 gets the maximum message and 7.3 the one about months.
constexpr std::array<Check, 3> termChecks(std::string_view maximumMessage) {
  return {{{Condition::notAboveForty, maximumMessage},
           {Condition::aboveZero, kTermNotPositiveMessage},
           {Condition::wholeMonths, kTermNotWholeMonthsMessage}}};
}

// 12.5 fails the range check first; 1.5 passes it and is refused as not whole.
constexpr std::array<Check, 3> kMonthChecks{
    {{Condition::monthOfYear, kMonthMessage}, {Condition::whole, kMonthNotWholeMessage}}};

// 84 is refused by the range check, 1984.5 by the second one. There is no upper limit.
constexpr std::array<Check, 3> yearChecks(std::string_view rangeMessage) {
  return {{{Condition::notBelow1900, rangeMessage}, {Condition::whole, kYearNotWholeMessage}}};
}

// 22 typed for 22% is refused and asked for as a decimal; -1 itself is still accepted.
constexpr std::array<Check, 3> kTaxRateChecks{
    {{Condition::belowOne, kDecimalMessage}, {Condition::notBelowMinusOne, kTaxRateTooLowMessage}}};

constexpr std::array<Check, 3> kAmountChecks{{{Condition::amountLimit, kAmountTooLargeMessage}}};

// An amount question has no refusal of its own in the office's dialog; the
// size limit answers like the conventional rate question.
constexpr Question amountQuestion(float LoanTerms::*answer, TermsPart part, std::string_view prompt) {
  // The part is a parameter because an amount is asked for in two parts: the loan amount and the
  // typed monthly payment.
  return {.answer = answer,
          .part = part,
          .prompt = prompt,
          .checks = kAmountChecks,
          .endsLineInReverse = true,
          .lineEndsAfter = 1};
}

constexpr std::string_view kExplanationLine2 = "USE 22% (.22), A REPRESENTATIVE RATE, OR ENTER 0 TO OMIT FEATURE";
constexpr std::string_view kPrinterExplanationLine1 = "YOUR MARGINAL TAX BRACKET (DECIMAL NOTATION) - IF UNKNOWN";

// The tax-rate question differs between programs only in its prompt, its
// form and how its refusal ends.
constexpr Question taxRateQuestion(std::string_view prompt, PromptForm form, int reaskLineEnds,
                                   bool endsLineInReverse, int lineEndsAfter) {
  return {.answer = &LoanTerms::taxRate,
          .part = TermsPart::taxRate,
          .prompt = prompt,
          .form = form,
          .reaskLineEnds = reaskLineEnds,
          .checks = kTaxRateChecks,
          .endsLineInReverse = endsLineInReverse,
          .lineEndsAfter = lineEndsAfter};
}

constexpr Question kConventionalAmount =
    amountQuestion(&LoanTerms::loanAmount, TermsPart::loan, "AMOUNT OF LOAN (use no comma or $) ");

// After a refusal the message's line ends in reverse video, then come one normal line end and the
// one before the next ask, so two empty rows stand above the repeated prompt.
constexpr Question kConventionalRate{.answer = &LoanTerms::annualRate,
                                     .prompt = "INTEREST RATE AS A DECIMAL",
                                     .reaskLineEnds = 1,
                                     .checks = rateChecks(Condition::belowOne),
                                     .endsLineInReverse = true,
                                     .lineEndsAfter = 1};

constexpr Question kConventionalPeriod{.answer = &LoanTerms::termYears,
                                       .prompt = "LOAN PERIOD IS FOR HOW MANY YEARS",
                                       .reaskLineEnds = 1,
                                       .checks = termChecks(kMaximumTermMessage),
                                       .endsLineInReverse = true,
                                       .lineEndsAfter = 1};

// Leaves the same two empty rows as the rate question, but normal video is back before the
// message's line is ended; hence 2 line ends after it instead of 1.
constexpr Question kConventionalMonth{.answer = &LoanTerms::firstMonth,
                                      .prompt = "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)",
                                      .reaskLineEnds = 1,
                                      .checks = kMonthChecks,
                                      .endsLineInReverse = false,
                                      .lineEndsAfter = 2};

// The range message is a parameter since the screen and the printer program word it differently.
// This is the question that turns reverse video on before the beep.
constexpr Question conventionalYear(std::string_view rangeMessage) {
  return {.answer = &LoanTerms::firstYear,
          .prompt = "YEAR OF FIRST PAYMENT (enter as 19YY)",
          .reaskLineEnds = 1,
          .checks = yearChecks(rangeMessage),
          .endsLineInReverse = true,
          .lineEndsAfter = 1,
          .reverseBeforeBeep = true};
}

// The balloon programs' mortgage terms differ only in the prompts' indent
// and in the message of the years to the balloon.
constexpr std::array<Question, 4> balloonTerms(const std::array<std::string_view, 4>& prompts,
                                               std::string_view maximumTermMessage) {
  // For the first three questions the single line end after the message ends its line, and the
  // next ask adds one empty row. The year ends its line in reverse video first, so its prompt
  // comes back one row lower.
  return {{{.answer = &LoanTerms::annualRate,
            .prompt = prompts[0],
            .reaskLineEnds = 1,
            .checks = rateChecks(Condition::belowOne),
            .endsLineInReverse = false,
            .lineEndsAfter = 1},
           {.answer = &LoanTerms::termYears,
            .prompt = prompts[1],
            .reaskLineEnds = 1,
            .checks = termChecks(maximumTermMessage),
            .endsLineInReverse = false,
            .lineEndsAfter = 1},
           {.answer = &LoanTerms::firstMonth,
            .prompt = prompts[2],
            .reaskLineEnds = 1,
            .checks = kMonthChecks,
            .endsLineInReverse = false,
            .lineEndsAfter = 1},
           {.answer = &LoanTerms::firstYear,
            .prompt = prompts[3],
            .reaskLineEnds = 1,
            .checks = yearChecks(kYearMessage),
            .endsLineInReverse = true,
            .lineEndsAfter = 1}}};
}

// A balloon program's questions: the first five, then its terms.
constexpr std::array<Question, 9> balloonQuestions(const std::array<Question, 5>& first,
                                                   const std::array<Question, 4>& terms) {
  // The order must be kept: DialogWalk acts whenever the part changes from one question to the
  // next, so questions of one part have to stand together. `first` fills places 0 to 4 and `terms`
  // 5 to 8.
  std::array<Question, 9> all{};
  std::copy(first.begin(), first.end(), all.begin());
  std::copy(terms.begin(), terms.end(), all.begin() + first.size());
  return all;
}

// Each case is written as what is accepted, not as what is refused. A NaN makes each of these
// comparisons false, so it passes `any` alone.
bool passes(Condition condition, float value) {
  switch (condition) {
    case Condition::any:
      return true;
    case Condition::belowOne:
      return value < 1;
    case Condition::notAboveOne:
      return value <= 1;
    case Condition::notAboveForty:
      return value <= 40;
    case Condition::monthOfYear:
      return value >= 1 && value <= 12;
    case Condition::notBelow1900:
      return value >= 1900;
    case Condition::aboveZero:
      return value > 0;
    case Condition::wholeMonths: {
      // Worked in float: 2.5 years give 30 payments and pass, .8333 gives about 9.9996 and is
      // refused.
      float payments = value * 12.0f;
      return floorSingle(payments) == payments;
    }
    case Condition::whole:
      return floorSingle(value) == value;
    case Condition::aboveMinusTwelve:
      return value > -12;
    case Condition::amountLimit:
      // The limit holds for the size in both directions, so a negative amount above it is
      // accepted.
      return value > -kAmountLimit && value < kAmountLimit;
    case Condition::notBelowMinusOne:
      return value >= -1;
    case Condition::count:
      // Not a condition that an answer could meet, so it falls to the refusal below.
      break;
  }
  return false;
}

// Each condition's refusal for a reader of one line rather than of the screen,
// in the order of Condition. A condition added without its words does not build: the
// command would read an empty reason as no refusal and take the value.
constexpr std::string_view kPlainReasons[] = {
    "",
    "must be a decimal below 1",
    "must be a decimal not above 1",
    "must be 40 years or less",
    "must be a month from 1 to 12",
    "must be a year of 1900 or later",
    "must be more than 0",
    "must be a whole number of months",
    "must be a whole number",
    "must be above -12",
    "must be under 10,000,000,000 in size",
    "must not be below -1",
};
// Catches a missing entry, which would leave the list too short. It cannot catch entries in the
// wrong order: the list has to follow the enum by hand.
static_assert(std::size(kPlainReasons) == static_cast<size_t>(Condition::count),
              "every check of the terms dialog needs its reason in plain words");

// Catches an entry that is there but empty, which the length check lets through. It starts after
// Condition::any, whose reason is meant to be empty.
constexpr bool everyRefusalHasWords() {
  for (size_t condition = static_cast<size_t>(Condition::any) + 1; condition < std::size(kPlainReasons); ++condition) {
    if (kPlainReasons[condition].empty()) return false;
  }
  return true;
}
static_assert(everyRefusalHasWords(), "only Condition::any, which refuses nothing, may go without words");

// The first check the answer fails, or nothing when it passes all.
const Check* failedCheck(const Question& question, float answer) {
  // Unused slots hold Condition::any and pass. The returned pointer leads into the question
  // itself, so it is valid as long as the question is.
  for (const Check& check : question.checks) {
    if (!passes(check.acceptedWhen, answer)) return &check;
  }
  return nullptr;
}

// The message of the first check the answer fails, or "" when it passes all.
std::string_view refusalOf(const Question& question, float answer) {
  // Shortens the failed check to its screen text, so ask needs just one test for empty.
  const Check* failed = failedCheck(question, answer);
  return failed != nullptr ? failed->message : std::string_view{};
}

// The question of `profile` that fills `answer`, or nothing.
const Question* questionFilling(const Profile& profile, float LoanTerms::*answer) {
  // Pointers to members compare equal when they name the same field. Each profile below fills a
  // field with at most one question, so the first match is the one; a conventional profile has
  // none for paymentRate.
  for (const Question& question : profile.questions) {
    if (question.answer == answer) return &question;
  }
  return nullptr;
}

void lineEnds(Console& console, int count) {
  for (int i = 0; i < count; ++i) console.endLine();
}

Console::NumberReply askOnce(Console& console, const Question& question) {
  switch (question.form) {
    case PromptForm::question:
      return console.askNumberReply(question.prompt, true);
    case PromptForm::textThenQuestion:
      // The prompt goes out as ordinary text, and the number question that follows has an empty
      // prompt of its own.
      console.print(question.prompt);
      return console.askNumberReply("", true);
    case PromptForm::plain:
      return console.askNumberReply(question.prompt, false);
  }
  return {};
}

void ask(Console& console, const Question& question, LoanTerms& terms) {
  // Outside the loop, so a refused answer does not bring these line ends again; the ones inside
  // the loop come before the first ask as well.
  lineEnds(console, question.firstAskLineEnds);
  for (;;) {
    lineEnds(console, question.reaskLineEnds);
    const Console::NumberReply reply = askOnce(console, question);
    std::string_view refusal = refusalOf(question, reply.value);
    if (refusal.empty()) {
      // Reached by accepted answers alone, so a refused value never gets into the terms. The
      // member access binds before .*, so this is the field that question.answer points to.
      terms.*question.answer = reply.value;
      // The text as typed is handed on together with the field it belongs to, since the float
      // beside it may have been rounded.
      recordTypedAnswer(terms, question.answer, reply.text);
      return;
    }
    // blankLineBefore is left at its default, so an empty line is asked for before each refusal
    // here.
    showEntryError(console, refusal,
                   {.reverseBeforeBeep = question.reverseBeforeBeep,
                    .endsLineInReverse = question.endsLineInReverse,
                    .lineEndsAfter = question.lineEndsAfter});
  }
}

// Asks whether the payment is to be computed: the way the balloon
// programs' payment questions take.
TermsPart askPaymentWay(Console& console, const Profile::PaymentChoice& choice) {
  lineEnds(console, choice.lineEndsBefore);
  if (choice.cursorOnBeforeQuestion) console.showCursor();
  console.print(choice.question);
  const std::string key = console.readKey();
  // One key decides and there is no second ask: Enter, N or any other key leads to the typed
  // payment.
  return key == "Y" || key == "y" ? TermsPart::computedPayment : TermsPart::typedPayment;
}

void showComputedPayment(Console& console, const Profile::PaymentChoice& choice, float roundUpAddend,
                         Arithmetic arithmetic, LoanTerms& terms) {
  // Has to run before the printing below, which takes the payment from the same terms; both
  // questions of the computed way must be answered by then.
  computeBalloonPayment(terms, roundUpAddend);
  lineEnds(console, choice.lineEndsBeforeComputed);
  console.print(choice.computedText);
  constexpr LevelPaymentRule kSettled{.source = LevelPaymentRule::Source::fromDialog};
  // Turns the arithmetic chosen at run time into a type, with which the lambda is then called.
  withArithmetic(arithmetic, [&]<class A>() { console.printNumber(levelPaymentOf(kSettled, terms, A{})); });
  console.endLine();
}

// The dialog from one part to the next: what ends the part left and what
// opens the part entered.
class DialogWalk {
 public:
  // Keeps references to the console, the profile and the payment rule, so all three must outlive
  // the walk; in enterLoanTerms they are the caller's.
  DialogWalk(Console& console, const Profile& profile, const LevelPaymentRule& levelPayment,
             Arithmetic arithmetic)
      : console_(console), profile_(profile), levelPayment_(levelPayment), arithmetic_(arithmetic) {}

  // With "N" the first computed-payment question brings up the Y/N question, then both computed
  // ones are skipped and the monthly payment is asked for. With "Y" both are asked, and the
  // skipped monthly payment question still changes the part, which prints the computed payment.
  void ask(const Question& question, LoanTerms& terms) {
    if (question.part != part_) enter(question.part, terms);
    // Must follow enter, which is where paymentWay_ gets its value.
    if (isPaymentWay(question.part) && question.part != paymentWay_) return;
    // Qualified because the member of the same name hides the free function.
    qx::ask(console_, question, terms);
  }
  // A part is otherwise left when the next one begins, so the last part needs this call.
  void end(LoanTerms& terms) {
    leave(terms);
    console_.endLine();
  }

 private:
  void enter(TermsPart part, LoanTerms& terms) {
    // Comes before part_ is changed, as leave looks at part_ to see what is being finished.
    leave(terms);
    part_ = part;
    switch (part) {
      case TermsPart::taxRate:
        for (std::string_view line : profile_.taxExplanation) console_.printLine(line);
        break;
      case TermsPart::loan:
        console_.clear();
        lineEnds(console_, profile_.headingLineEndsBefore);
        console_.printLine(profile_.heading);
        lineEnds(console_, profile_.headingLineEndsAfter);
        break;
      case TermsPart::computedPayment:
      case TermsPart::typedPayment:
        // Both payment parts lead here, but the first one entered has already settled the way, so
        // the second does not ask again.
        if (!paymentWay_) paymentWay_ = askPaymentWay(console_, profile_.payment);
        break;
      case TermsPart::terms:
        break;
    }
  }
  void leave(LoanTerms& terms) {
    // Both tests are needed: the walk passes through the computed part even when the typed payment
    // was chosen, and then there is nothing to compute.
    if (part_ == TermsPart::computedPayment && paymentWay_ == TermsPart::computedPayment) {
      showComputedPayment(console_, profile_.payment, levelPayment_.paymentRoundUpAddend, arithmetic_, terms);
    }
  }

  Console& console_;
  const Profile& profile_;
  const LevelPaymentRule& levelPayment_;
  Arithmetic arithmetic_;
  // Empty at the start and so unequal to any part, which makes the first question open its own
  // part.
  std::optional<TermsPart> part_;
  // Empty until the Y/N question is answered; it stays empty for a conventional loan.
  std::optional<TermsPart> paymentWay_;
};

// These lists are constants with static storage, so the spans in the profiles stay valid for the
// whole run.
constexpr Question kScreenConventionalQuestions[] = {
    taxRateQuestion("\t\t\t> TAX RATE ", PromptForm::textThenQuestion, 1, true, 1),
    kConventionalAmount,
    kConventionalRate,
    kConventionalPeriod,
    kConventionalMonth,
    conventionalYear(kScreenConventionalYearMessage),
};

// Differs from the screen program's list in the tax-rate question and in the wording of the year's
// refusal; the four questions between are shared.
constexpr Question kPrinterConventionalQuestions[] = {
    taxRateQuestion("\t\t> TAX RATE: ", PromptForm::textThenQuestion, 1, false, 1),
    kConventionalAmount,
    kConventionalRate,
    kConventionalPeriod,
    kConventionalMonth,
    conventionalYear(kYearMessage),
};

// The payment rate has two line ends before its first ask and none before a repeat. The tax rate
// has two before each ask and none after its refusal, whose line is ended in reverse video.
constexpr std::array<Question, 9> kScreenBalloonQuestions = balloonQuestions(
    {{taxRateQuestion("\t\t\t>> TAX RATE: ", PromptForm::plain, 2, true, 0),
      amountQuestion(&LoanTerms::loanAmount, TermsPart::loan, "     AMOUNT OF LOAN (use no comma or $) "),
      {.answer = &LoanTerms::paymentRate,
       .part = TermsPart::computedPayment,
       .prompt = "         ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL",
       .firstAskLineEnds = 2,
       .reaskLineEnds = 0,
       .checks = rateChecks(Condition::belowOne),
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      {.answer = &LoanTerms::amortizationYears,
       .part = TermsPart::computedPayment,
       .prompt = "         ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED",
       .reaskLineEnds = 0,
       .checks = termChecks(kMaximumTermMessage),
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      amountQuestion(&LoanTerms::monthlyPayment, TermsPart::typedPayment, "     ENTER MONTHLY PAYMENT")}},
    balloonTerms({"     INTEREST RATE ON BALLOON AS A DECIMAL", "     BALLOON PAYMENT IS AT END OF HOW MANY YEARS",
                  "     MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)",
                  "     YEAR OF FIRST PAYMENT (enter as 19YY)"},
                 kMaximumTermMessage));

// The payment rate's limit is notAboveOne here, so a rate of exactly 1 is accepted, while the
// screen program refuses it.
constexpr std::array<Question, 9> kPrinterBalloonQuestions = balloonQuestions(
    {{taxRateQuestion("\t\t> TAX RATE ", PromptForm::textThenQuestion, 1, false, 1),
      amountQuestion(&LoanTerms::loanAmount, TermsPart::loan, "AMOUNT OF LOAN (OMIT COMMA)"),
      // On the first ask the first of these line ends ends the question's line.
      {.answer = &LoanTerms::paymentRate,
       .part = TermsPart::computedPayment,
       .prompt = "    ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL",
       .firstAskLineEnds = 0,
       .reaskLineEnds = 2,
       .checks = rateChecks(Condition::notAboveOne),
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      {.answer = &LoanTerms::amortizationYears,
       .part = TermsPart::computedPayment,
       .prompt = "    ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED",
       .reaskLineEnds = 1,
       .checks = termChecks(kMaximumTermMessage),
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      amountQuestion(&LoanTerms::monthlyPayment, TermsPart::typedPayment, "    ENTER MONTHLY PAYMENT")}},
    balloonTerms({"INTEREST RATE ON BALLOON AS A DECIMAL", "BALLOON PAYMENT IS AT END OF HOW MANY YEARS",
                  "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)", "YEAR OF FIRST PAYMENT (enter as 19YY)"},
                 kPrinterBalloonMaximumTermMessage));

}  // namespace

// `payment` can stay empty for a conventional loan: none of its questions is in a payment part, so
// the walk does not read it.
const TermsDialogProfile kScreenConventionalTerms{
    .kind = LoanKind::conventional,
    .taxExplanation = {"ENTER YOUR MARGINAL TAX BRACKET (DECIMAL NOTATION) - IF UNKNOWN", kExplanationLine2},
    .headingLineEndsBefore = 0,
    .heading = "ENTER MORTGAGE TERMS:",
    .headingLineEndsAfter = 2,
    .payment = {},
    .questions = kScreenConventionalQuestions,
};

const TermsDialogProfile kPrinterConventionalTerms{
    .kind = LoanKind::conventional,
    .taxExplanation = {kPrinterExplanationLine1, kExplanationLine2},
    .headingLineEndsBefore = 0,
    .heading = "Enter Mortgage Terms:",
    .headingLineEndsAfter = 2,
    .payment = {},
    .questions = kPrinterConventionalQuestions,
};

// The computed text ends in "$" because the payment is printed right behind it on the same line.
const TermsDialogProfile kScreenBalloonTerms{
    .kind = LoanKind::balloon,
    .taxExplanation = {"ENTER MARGINAL TAX RATE OF CLIENT (DECIMAL NOTATION) - IF UNKNOWN",
                       "USE 22% (.22), A REPRESENTATIVE RATE, OR ENTER 0 TO OMIT THIS FEATURE"},
    .headingLineEndsBefore = 2,
    .heading = ">> ENTER MORTGAGE TERMS:",
    .headingLineEndsAfter = 1,
    .payment = {.lineEndsBefore = 1,
                .cursorOnBeforeQuestion = true,
                .question = "     DO YOU NEED TO CALCULATE PAYMENT (Y/N)?",
                .lineEndsBeforeComputed = 1,
                .computedText = "     >> MONTHLY PAYMENT ENTERED IN EQUATION: $"},
    .questions = kScreenBalloonQuestions,
};

// Unlike the screen program, this one does not turn the cursor on before the Y/N question.
const TermsDialogProfile kPrinterBalloonTerms{
    .kind = LoanKind::balloon,
    .taxExplanation = {kPrinterExplanationLine1, kExplanationLine2},
    .headingLineEndsBefore = 0,
    .heading = "Enter Mortgage Terms:",
    .headingLineEndsAfter = 2,
    .payment = {.lineEndsBefore = 1,
                .cursorOnBeforeQuestion = false,
                .question = "DO YOU NEED TO CALCULATE PAYMENT (Y/N)?",
                .lineEndsBeforeComputed = 1,
                .computedText = ">>>>> MONTHLY PAYMENT ENTERED IN EQUATION: $"},
    .questions = kPrinterBalloonQuestions,
};

// Applies the dialog's own checks in the same order, so a value is refused here exactly when the
// dialog would refuse it. A tax rate of 22 gives "must be a decimal below 1". An empty result
// means either that the value passes or that this profile does not ask for the field; a caller
// that must tell these apart has to look at askedAnswer.
std::string_view refusalInPlainWords(const TermsDialogProfile& profile, float LoanTerms::*answer,
                                     float value) {
  const Question* question = questionFilling(profile, answer);
  if (question == nullptr) return {};
  const Check* failed = failedCheck(*question, value);
  // A failed check cannot hold Condition::any, so the reason found here has words, as the
  // static_assert above makes sure.
  return failed != nullptr ? kPlainReasons[static_cast<size_t>(failed->acceptedWhen)] : std::string_view{};
}

// Counts the questions of both payment ways: 9 for a balloon profile, although one run of the
// dialog asks 8 of them with a computed payment and 7 with a typed one.
size_t askedAnswerCount(const TermsDialogProfile& profile) { return profile.questions.size(); }

AskedAnswer askedAnswer(const TermsDialogProfile& profile, size_t index) {
  // `index` must be below askedAnswerCount, as the span does not check it.
  const Question& question = profile.questions[index];
  return {question.answer, question.part};
}

LoanTerms enterLoanTerms(Console& console, const TermsDialogProfile& profile,
                         const LevelPaymentRule& levelPayment, Arithmetic arithmetic) {
  LoanTerms terms;
  terms.kind = profile.kind;
  DialogWalk walk(console, profile, levelPayment, arithmetic);
  // Goes through the questions in the profile's order, on which the opening and closing of the
  // parts depends. A question that the walk skips leaves its field as it was.
  for (const Question& question : profile.questions) walk.ask(question, terms);
  walk.end(terms);
  return terms;
}

}  // namespace qx
