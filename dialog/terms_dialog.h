#pragma once

#include <string_view>

#include "console/console.h"
#include "schedule/loan_terms.h"

namespace qx {

// What sets one schedule program's terms dialog apart: texts, blank lines,
// message endings, re-ask points and bounds. Filled in by terms_dialog.cpp.
struct TermsDialogProfile;

extern const TermsDialogProfile kScreenConventionalTerms;   // QX001
extern const TermsDialogProfile kPrinterConventionalTerms;  // QX002
extern const TermsDialogProfile kScreenBalloonTerms;        // QX003
extern const TermsDialogProfile kPrinterBalloonTerms;       // QX004

// Asks the tax rate and the loan terms until every answer is accepted.
LoanTerms enterLoanTerms(Console& console, const TermsDialogProfile& profile);

// Beep and reverse video (or the other way round), an empty line, the
// message, then `lineEndsAfter` line ends in normal video.
void showEntryError(Console& console, std::string_view message, bool endsLineInReverse,
                    int lineEndsAfter, bool reverseBeforeBeep);

}  // namespace qx
