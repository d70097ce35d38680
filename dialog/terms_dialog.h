#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "dialog/entry_error.h"
#include "exact/arithmetic_choice.h"
#include "schedule/level_payment.h"
#include "schedule/loan_terms.h"

namespace qx {

// What sets one schedule program's terms dialog apart: its questions in the
// order asked, texts, blank lines, message endings, re-ask points and
// bounds. Filled in by terms_dialog.cpp.
struct TermsDialogProfile;

extern const TermsDialogProfile kScreenConventionalTerms;   // QX001
extern const TermsDialogProfile kPrinterConventionalTerms;  // QX002
extern const TermsDialogProfile kScreenBalloonTerms;        // QX003
extern const TermsDialogProfile kPrinterBalloonTerms;       // QX004

// The parts of a terms dialog. A balloon's payment is either computed from
// two answers or typed: the dialog asks the user which, the command sees
// which from what it was given, and the other way's answers are not asked.
enum class TermsPart { taxRate, loan, computedPayment, typedPayment, terms };

inline bool isPaymentWay(TermsPart part) {
  return part == TermsPart::computedPayment || part == TermsPart::typedPayment;
}

// One answer a terms dialog asks for, and the part it is asked in.
struct AskedAnswer {
  float LoanTerms::*answer = nullptr;
  TermsPart part = TermsPart::terms;
};

// How many answers the dialog of `profile` asks for, and the one at `index`
// (below that count) in the order the dialog asks them: the one order the
// dialog, its refusals in plain words and the command's reader follow.
size_t askedAnswerCount(const TermsDialogProfile& profile);
AskedAnswer askedAnswer(const TermsDialogProfile& profile, size_t index);

// Asks the tax rate and the loan terms until every answer is accepted. A
// payment computed in the dialog is rounded up with the rule's addend, and
// shown as `arithmetic` computes it. The terms keep each answer as typed.
LoanTerms enterLoanTerms(Console& console, const TermsDialogProfile& profile,
                         const LevelPaymentRule& levelPayment,
                         Arithmetic arithmetic = Arithmetic::single);

// Why the dialog of `profile` refuses `value` as the answer that fills
// `answer`, in plain words ("must be a decimal below 1"); "" when it takes
// it, or when the dialog asks no such question. The same checks, in the
// same order, as the dialog's own.
std::string_view refusalInPlainWords(const TermsDialogProfile& profile, float LoanTerms::*answer,
                                     float value);

}  // namespace qx
