#pragma once

#include <string_view>

#include "console/console.h"
#include "dialog/entry_error.h"
#include "exact/arithmetic_choice.h"
#include "schedule/level_payment.h"
#include "schedule/loan_terms.h"

namespace qx {

// What sets one schedule program's terms dialog apart: texts, blank lines,
// message endings, re-ask points and bounds. Filled in by terms_dialog.cpp.
struct TermsDialogProfile;

extern const TermsDialogProfile kScreenConventionalTerms;   // QX001
extern const TermsDialogProfile kPrinterConventionalTerms;  // QX002
extern const TermsDialogProfile kScreenBalloonTerms;        // QX003
extern const TermsDialogProfile kPrinterBalloonTerms;       // QX004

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
