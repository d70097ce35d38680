#pragma once

#include <cstddef>
#include <string_view>

#include "console/console.h"
#include "dialog/entry_error.h"
#include "exact/arithmetic_choice.h"
#include "schedule/level_payment.h"
#include "loan/loan_fields.h"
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
// two answers or typed: the dialog asks the user which, and the other
// way's answers are not asked.
enum class TermsPart { taxRate, loan, computedPayment, typedPayment, terms };

inline bool isPaymentWay(TermsPart part) {
  return part == TermsPart::computedPayment || part == TermsPart::typedPayment;
}

// Whether each condition a question's field must satisfy has the
// question's screen message: a condition added to a field without its
// message here would refuse an answer with no words on the screen.
bool everyConditionHasItsMessage(const TermsDialogProfile& profile);

// Asks the tax rate and the loan terms until every answer is accepted. A
// payment computed in the dialog is rounded up with the rule's addend, and
// shown as `arithmetic` computes it. The terms keep each answer as typed.
LoanTerms enterLoanTerms(Console& console, const TermsDialogProfile& profile,
                         const LevelPaymentRule& levelPayment,
                         Arithmetic arithmetic = Arithmetic::single);

}  // namespace qx
