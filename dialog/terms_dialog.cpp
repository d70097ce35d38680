/*
 * Asks for a loan's terms on the console, one number at a time, and returns them as LoanTerms.
 * What differs between the four programs (wording, line ends, bounds, refusal style) is data in a
 * TermsDialogProfile; one engine runs them all. enterLoanTerms passes the profile's questions in
 * order to a DialogWalk, which does the screen work between parts and skips the payment branch
 * that was not chosen. Each question repeats until its answer passes the conditions of its field,
 * and is then stored in the terms. Later steps read earlier answers, such as the computed payment,
 * so the order of the questions matters.
 */
#include "dialog/terms_dialog.h"

#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "schedule/amortization.h"
#include "schedule/level_payment.h"

namespace qx {

// One program's whole dialog as constant data. The texts are views and the questions a span, so a
// profile owns none of them; what they refer to must live as long as the profile, which the
// literals and namespace-level arrays below do.
struct TermsDialogProfile {
  // The screen message of one condition the question's field must satisfy.
  struct Check {
    // A slot left at these defaults has an empty message, and messageFor passes over it.
    Condition failed = Condition::count;
    std::string_view message;
  };

  // Chooses how askOnce splits the prompt between print and askNumberReply, and whether the
  // console is told to add the question mark.
  enum class PromptForm {
    question,          // prompt, "? ", answer
    textThenQuestion,  // prompt printed first, then an answer after "? " alone
    plain,             // prompt, answer
  };

  // One number question. Every refusal of it ends the same way and asks
  // again from the same point.
  struct Question {
    // Decides both which conditions the answer is held to and which of the loan's terms receives
    // it.
    LoanField field = LoanField::count;
    // Questions that name no part belong to the mortgage terms, as the conventional rate, period,
    // month and year do.
    TermsPart part = TermsPart::terms;
    std::string_view prompt;
    PromptForm form = PromptForm::question;
    // The first ask gets both counts. With 2 here and 0 below, two line ends precede the first ask
    // and none the later ones; with 0 and 2, two precede each ask.
    int firstAskLineEnds = 0;  // before the first ask only
    int reaskLineEnds = 0;     // before every ask
    // Looked up by condition, so the order of the entries does not decide which refusal is shown.
    // Every condition that conditionsOf gives for the field needs an entry here.
    std::array<Check, 3> checks{};
    // This and the next two members go unchanged into the EntryErrorStyle of each refusal.
    bool endsLineInReverse = false;
    int lineEndsAfter = 0;
    bool reverseBeforeBeep = false;
  };

  // The balloon programs' choice between a computed and a typed payment:
  // what comes before their questions and after the computed one's.
  struct PaymentChoice {
    // Printed before the Y/N question, which comes once, when the first payment part is entered.
    int lineEndsBefore = 0;
    bool cursorOnBeforeQuestion = false;
    std::string_view question;
    // Printed after the last computed-payment question has been answered, before the text that
    // introduces the amount.
    int lineEndsBeforeComputed = 0;
    std::string_view computedText;
  };

  LoanKind kind = LoanKind::conventional;
  // Used both for checking answers and by everyConditionHasItsMessage, so the two work from the
  // same set of conditions.
  ConditionVariant conditions = {};  // where this program's bounds differ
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
using Check = Profile::Check;
using PromptForm = Profile::PromptForm;

// The blanks at either end of these messages are shown in reverse video too, so trimming them
// changes the screen.
constexpr std::string_view kDecimalMessage = " ***ERROR*** ENTER AS A DECIMAL - RE-ENTER ";
constexpr std::string_view kMaximumTermMessage = " ***ERROR*** MAXIMUM TERM IS 40 YEARS - RE-ENTER ";
// For the years to the balloon in the printer program; that program's amortization years still
// take kMaximumTermMessage.
constexpr std::string_view kPrinterBalloonMaximumTermMessage = "***ERROR*** MAXIMUM TERM IS 40 YEARS ";
constexpr std::string_view kMonthMessage = " ***ERROR*** MONTH OUT OF RANGE, MUST BE 1 - 12 ";
constexpr std::string_view kYearMessage = " ***ERROR*** ENTER AS 19YY (EXAMPLE: 1984) - RE-ENTER ";
// Differs from kYearMessage only in the case of "Example"; the two are kept apart so that each
// program shows its own wording.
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

// The rate's bound (below 1, or not above 1) takes the decimal message.
constexpr std::array<Check, 3> kRateChecks{{{Condition::belowOne, kDecimalMessage},
                                             {Condition::notAboveOne, kDecimalMessage},
                                             {Condition::aboveMinusTwelve, kRateTooLowMessage}}};

// The upper bound's wording is a parameter because the printer balloon program has its own; the
// other two messages are shared by every term question.
constexpr std::array<Check, 3> termChecks(std::string_view maximumMessage) {
  return {{{Condition::notAboveForty, maximumMessage},
           {Condition::aboveZero, kTermNotPositiveMessage},
           {Condition::wholeMonths, kTermNotWholeMonthsMessage}}};
}

// Two conditions fill two of the three slots; the last keeps its defaults and is never matched.
constexpr std::array<Check, 3> kMonthChecks{
    {{Condition::monthOfYear, kMonthMessage}, {Condition::whole, kMonthNotWholeMessage}}};

constexpr std::array<Check, 3> yearChecks(std::string_view rangeMessage) {
  return {{{Condition::notBelow1900, rangeMessage}, {Condition::whole, kYearNotWholeMessage}}};
}

constexpr std::array<Check, 3> kTaxRateChecks{
    {{Condition::belowOne, kDecimalMessage}, {Condition::notBelowMinusOne, kTaxRateTooLowMessage}}};

constexpr std::array<Check, 3> kAmountChecks{{{Condition::amountLimit, kAmountTooLargeMessage}}};

// An amount question has no refusal of its own in the office's dialog; the
// size limit answers like the conventional rate question.
constexpr Question amountQuestion(LoanField field, TermsPart part, std::string_view prompt) {
  // Sets no line ends before the ask, so a repeated amount question follows directly on the line
  // end that closes the refusal.
  return {.field = field,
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
  // The field, the part and the checks are fixed here, so every program holds the tax rate to the
  // same bounds.
  return {.field = LoanField::tax,
          .part = TermsPart::taxRate,
          .prompt = prompt,
          .form = form,
          .reaskLineEnds = reaskLineEnds,
          .checks = kTaxRateChecks,
          .endsLineInReverse = endsLineInReverse,
          .lineEndsAfter = lineEndsAfter};
}

constexpr Question kConventionalAmount =
    amountQuestion(LoanField::amount, TermsPart::loan, "AMOUNT OF LOAN (use no comma or $) ");

constexpr Question kConventionalRate{.field = LoanField::rate,
                                     .prompt = "INTEREST RATE AS A DECIMAL",
                                     .reaskLineEnds = 1,
                                     .checks = kRateChecks,
                                     .endsLineInReverse = true,
                                     .lineEndsAfter = 1};

constexpr Question kConventionalPeriod{.field = LoanField::years,
                                       .prompt = "LOAN PERIOD IS FOR HOW MANY YEARS",
                                       .reaskLineEnds = 1,
                                       .checks = termChecks(kMaximumTermMessage),
                                       .endsLineInReverse = true,
                                       .lineEndsAfter = 1};

// The message does not end its line in reverse video, so the first of the two line ends closes it
// and the second leaves an empty line. One more comes before the next ask, from reaskLineEnds.
constexpr Question kConventionalMonth{.field = LoanField::firstMonth,
                                      .prompt = "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)",
                                      .reaskLineEnds = 1,
                                      .checks = kMonthChecks,
                                      .endsLineInReverse = false,
                                      .lineEndsAfter = 2};

// The range message is a parameter because the screen and printer programs word it differently.
// The refusal turns to reverse video before it beeps, unlike those of the other questions.
constexpr Question conventionalYear(std::string_view rangeMessage) {
  return {.field = LoanField::firstYear,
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
  // The prompts are taken by position: rate, years to the balloon, first month, first year. A
  // caller that swaps two would show one question and store its answer as another.
  return {{{.field = LoanField::rate,
            .prompt = prompts[0],
            .reaskLineEnds = 1,
            .checks = kRateChecks,
            .endsLineInReverse = false,
            .lineEndsAfter = 1},
           {.field = LoanField::years,
            .prompt = prompts[1],
            .reaskLineEnds = 1,
            .checks = termChecks(maximumTermMessage),
            .endsLineInReverse = false,
            .lineEndsAfter = 1},
           {.field = LoanField::firstMonth,
            .prompt = prompts[2],
            .reaskLineEnds = 1,
            .checks = kMonthChecks,
            .endsLineInReverse = false,
            .lineEndsAfter = 1},
           {.field = LoanField::firstYear,
            .prompt = prompts[3],
            .reaskLineEnds = 1,
            .checks = yearChecks(kYearMessage),
            .endsLineInReverse = true,
            .lineEndsAfter = 1}}};
}

// A balloon program's questions: the first five, then its terms.
constexpr std::array<Question, 9> balloonQuestions(const std::array<Question, 5>& first,
                                                   const std::array<Question, 4>& terms) {
  // The sizes are fixed at 5 + 4 = 9. The terms are copied in right behind the first five, which
  // keeps the parts in the order in which the dialog enters them.
  std::array<Question, 9> all{};
  std::copy(first.begin(), first.end(), all.begin());
  std::copy(terms.begin(), terms.end(), all.begin() + first.size());
  return all;
}

// The screen message of `condition` for `question`, or nothing.
std::optional<std::string_view> messageFor(const Question& question, Condition condition) {
  // The empty-message test keeps an unused slot from ever counting as a match.
  for (const Check& check : question.checks) {
    if (check.failed == condition && !check.message.empty()) return check.message;
  }
  return std::nullopt;
}

// The message of the first condition the answer fails, or "" when it
// passes all.
std::string_view refusalOf(const Profile& profile, const Question& question, float answer) {
  // The profile's variant is passed along because the same field can have different bounds in
  // different programs.
  const std::optional<Condition> failed = failedCondition(question.field, answer, profile.conditions);
  if (!failed) return {};
  // A failed condition without a message gives the same empty text as a passed answer, and ask
  // takes empty as accepted. A profile therefore has to satisfy everyConditionHasItsMessage.
  return messageFor(question, *failed).value_or(std::string_view{});
}

// A count of zero prints nothing, so callers need no test of their own.
void lineEnds(Console& console, int count) {
  for (int i = 0; i < count; ++i) console.endLine();
}

Console::NumberReply askOnce(Console& console, const Question& question) {
  switch (question.form) {
    case PromptForm::question:
      return console.askNumberReply(question.prompt, true);
    case PromptForm::textThenQuestion:
      console.print(question.prompt);
      return console.askNumberReply("", true);
    case PromptForm::plain:
      return console.askNumberReply(question.prompt, false);
  }
  // Reached only by a value outside the enumeration, since each form returns above.
  return {};
}

// Loops until an answer passes; there is no limit on tries and no way out without an answer.
// Nothing is written to the terms for a refused answer, so they hold accepted values only.
void ask(Console& console, const Profile& profile, const Question& question, LoanTerms& terms) {
  lineEnds(console, question.firstAskLineEnds);
  for (;;) {
    lineEnds(console, question.reaskLineEnds);
    const Console::NumberReply reply = askOnce(console, question);
    // The conditions judge the reply's float value, while what is kept below is read anew from the
    // typed text.
    std::string_view refusal = refusalOf(profile, question, reply.value);
    if (refusal.empty()) {
      // The console took it as one number, so it reads as one here too.
      keepNumber(terms, question.field, readNumber(reply.text).value_or(NumberAnswer{}));
      return;
    }
    // blankLineBefore is not set here, so every refusal of this dialog has its default empty line
    // between answer and message.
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
  // One key decides, and the question is not repeated: Y or y computes the payment, and any other
  // key, not just N, leads to the typed payment.
  const std::string key = console.readKey();
  return key == "Y" || key == "y" ? TermsPart::computedPayment : TermsPart::typedPayment;
}

// Needs the answers of the computed-payment questions in `terms`, so it runs when that part is
// left and not when it is entered.
void showComputedPayment(Console& console, const Profile::PaymentChoice& choice, const LevelPaymentRule& rule,
                         Arithmetic arithmetic, const LoanTerms& terms) {
  lineEnds(console, choice.lineEndsBeforeComputed);
  console.print(choice.computedText);
  // The arithmetic is known only at run time; withArithmetic calls the lambda with the matching
  // type as A, and the payment is computed and printed inside because its type may depend on A.
  withArithmetic(arithmetic, [&]<class A>() { console.printNumber(levelPaymentOf(rule, terms, A{})); });
  console.endLine();
}

// The dialog from one part to the next: what ends the part left and what
// opens the part entered.
class DialogWalk {
 public:
  // Keeps references to all but the arithmetic, so the console, the profile and the payment rule
  // must outlive the walk. enterLoanTerms keeps the walk as a local.
  DialogWalk(Console& console, const Profile& profile, const LevelPaymentRule& levelPayment,
             Arithmetic arithmetic)
      : console_(console), profile_(profile), levelPayment_(levelPayment), arithmetic_(arithmetic) {}

  // Takes the questions in profile order. Entering the part comes before the skip test because
  // entering is what sets paymentWay_. After the key N, the two computed-payment questions are
  // passed over, then the typed payment is asked; after Y it is the other way round.
  void ask(const Question& question, LoanTerms& terms) {
    if (question.part != part_) enter(question.part, terms);
    if (isPaymentWay(question.part) && question.part != paymentWay_) return;
    // Qualified because the member of the same name hides the free function.
    qx::ask(console_, profile_, question, terms);
  }
  // Called once after the last question: no further part is entered then, so the last one has to
  // be left here.
  void end(LoanTerms& terms) {
    leave(terms);
    console_.endLine();
  }

 private:
  void enter(TermsPart part, LoanTerms& terms) {
    // Has to come before part_ changes, since leave looks at the part being left. On the very
    // first call part_ is empty and leave does nothing.
    leave(terms);
    part_ = part;
    switch (part) {
      case TermsPart::taxRate:
        for (std::string_view line : profile_.taxExplanation) console_.printLine(line);
        break;
      case TermsPart::loan:
        // Takes the tax-rate question and its explanation off the screen before the heading
        // appears.
        console_.clear();
        lineEnds(console_, profile_.headingLineEndsBefore);
        console_.printLine(profile_.heading);
        lineEnds(console_, profile_.headingLineEndsAfter);
        break;
      case TermsPart::computedPayment:
      case TermsPart::typedPayment:
        // Both payment parts come through here, but the key is asked for at the first only; the
        // second finds the choice already made.
        if (!paymentWay_) paymentWay_ = askPaymentWay(console_, profile_.payment);
        // Written on entering either part, with the same value each time.
        terms.paymentComputed = paymentWay_ == TermsPart::computedPayment;
        break;
      case TermsPart::terms:
        break;
    }
  }
  void leave(LoanTerms& terms) {
    // Both tests are needed: the computed part is entered even when the user chose to type the
    // payment, because its questions come first in the list, and then there is nothing to compute.
    if (part_ == TermsPart::computedPayment && paymentWay_ == TermsPart::computedPayment) {
      showComputedPayment(console_, profile_.payment, levelPayment_, arithmetic_, terms);
    }
  }

  Console& console_;
  const Profile& profile_;
  const LevelPaymentRule& levelPayment_;
  Arithmetic arithmetic_;
  // Empty until the first question, so that even the first part counts as a change and gets its
  // opening.
  std::optional<TermsPart> part_;
  // Empty until the Y/N question is answered, and for the whole run in the conventional programs,
  // which have no payment parts.
  std::optional<TermsPart> paymentWay_;
};

// Tax rate, then loan, then terms: questions of one part must stay together, because each change
// of part runs its opening again, and that of the loan clears the screen.
constexpr Question kScreenConventionalQuestions[] = {
    taxRateQuestion("\t\t\t> TAX RATE ", PromptForm::textThenQuestion, 1, true, 1),
    kConventionalAmount,
    kConventionalRate,
    kConventionalPeriod,
    kConventionalMonth,
    conventionalYear(kScreenConventionalYearMessage),
};

// Differs from the screen program's list in the tax-rate prompt, in how that question's refusal
// ends, and in the wording of the year message.
constexpr Question kPrinterConventionalQuestions[] = {
    taxRateQuestion("\t\t> TAX RATE: ", PromptForm::textThenQuestion, 1, false, 1),
    kConventionalAmount,
    kConventionalRate,
    kConventionalPeriod,
    kConventionalMonth,
    conventionalYear(kYearMessage),
};

// The tax rate's refusal ends its line in reverse video with nothing after it; the two line ends
// before the next ask then leave two empty rows. The payment rate is the reverse case: two line
// ends before its first ask, none before a repeat.
constexpr std::array<Question, 9> kScreenBalloonQuestions = balloonQuestions(
    {{taxRateQuestion("\t\t\t>> TAX RATE: ", PromptForm::plain, 2, true, 0),
      amountQuestion(LoanField::amount, TermsPart::loan, "     AMOUNT OF LOAN (use no comma or $) "),
      {.field = LoanField::paymentRate,
       .part = TermsPart::computedPayment,
       .prompt = "         ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL",
       .firstAskLineEnds = 2,
       .reaskLineEnds = 0,
       .checks = kRateChecks,
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      {.field = LoanField::amortizedYears,
       .part = TermsPart::computedPayment,
       .prompt = "         ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED",
       .reaskLineEnds = 0,
       .checks = termChecks(kMaximumTermMessage),
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      amountQuestion(LoanField::payment, TermsPart::typedPayment, "     ENTER MONTHLY PAYMENT")}},
    balloonTerms({"     INTEREST RATE ON BALLOON AS A DECIMAL", "     BALLOON PAYMENT IS AT END OF HOW MANY YEARS",
                  "     MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)",
                  "     YEAR OF FIRST PAYMENT (enter as 19YY)"},
                 kMaximumTermMessage));

// Here the line ends of the payment rate come before every ask, so a repeat is set off from the
// refusal as well.
constexpr std::array<Question, 9> kPrinterBalloonQuestions = balloonQuestions(
    {{taxRateQuestion("\t\t> TAX RATE ", PromptForm::textThenQuestion, 1, false, 1),
      amountQuestion(LoanField::amount, TermsPart::loan, "AMOUNT OF LOAN (OMIT COMMA)"),
      // On the first ask the first of these line ends ends the question's line.
      {.field = LoanField::paymentRate,
       .part = TermsPart::computedPayment,
       .prompt = "    ENTER INTEREST RATE FOR PAYMENT AS A DECIMAL",
       .firstAskLineEnds = 0,
       .reaskLineEnds = 2,
       .checks = kRateChecks,
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      {.field = LoanField::amortizedYears,
       .part = TermsPart::computedPayment,
       .prompt = "    ENTER NUMBER OF YEARS LOAN IS TO BE AMORTIZED",
       .reaskLineEnds = 1,
       .checks = termChecks(kMaximumTermMessage),
       .endsLineInReverse = true,
       .lineEndsAfter = 1},
      amountQuestion(LoanField::payment, TermsPart::typedPayment, "    ENTER MONTHLY PAYMENT")}},
    balloonTerms({"INTEREST RATE ON BALLOON AS A DECIMAL", "BALLOON PAYMENT IS AT END OF HOW MANY YEARS",
                  "MONTH OF FIRST PAYMENT (JAN=1, FEB=2, MAR=3, etc.)", "YEAR OF FIRST PAYMENT (enter as 19YY)"},
                 kPrinterBalloonMaximumTermMessage));

}  // namespace

// Names no conditions, so the default bounds apply. The payment choice can stay empty because none
// of the questions belongs to a payment part, and it is read only on entering or leaving one.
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

// The variant changes the payment rate's bound. kRateChecks has both upper bounds under one
// message, so a refusal reads the same whichever of them applies.
const TermsDialogProfile kScreenBalloonTerms{
    .kind = LoanKind::balloon,
    .conditions = {.paymentRateBelowOne = true},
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

// Has the same nine fields in the same order as the screen balloon program, but keeps the default
// conditions and does not turn the cursor on before the Y/N question.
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

// Tells whether every condition an answer can fail has a text to show. It belongs with any change
// to a profile, a bound or a check list, since the dialog itself accepts an answer whose failed
// condition has no message.
bool everyConditionHasItsMessage(const TermsDialogProfile& profile) {
  for (const Question& question : profile.questions) {
    for (Condition condition : conditionsOf(question.field, profile.conditions)) {
      if (!messageFor(question, condition)) return false;
    }
  }
  return true;
}

// Returns once every question that applies has an accepted answer. The level payment rule and the
// arithmetic matter only when the user has the payment computed.
LoanTerms enterLoanTerms(Console& console, const TermsDialogProfile& profile,
                         const LevelPaymentRule& levelPayment, Arithmetic arithmetic) {
  LoanTerms terms;
  terms.kind = profile.kind;
  DialogWalk walk(console, profile, levelPayment, arithmetic);
  // The walk carries the current part and the payment choice from one question to the next, so one
  // walk serves the whole list.
  for (const Question& question : profile.questions) walk.ask(question, terms);
  walk.end(terms);
  return terms;
}

}  // namespace qx
