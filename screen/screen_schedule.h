#pragma once

#include <string_view>

#include "program/runtime.h"
#include "dialog/terms_dialog.h"

namespace qx {

// Where a screen program's level payment comes from.
enum class LevelPaymentSource {
  computedFromTerms,  // from the loan's own amount, rate and term
  fromDialog,         // computed or typed during the terms dialog
};

// What sets one screen schedule program apart.
struct ScreenProgramProfile {
  std::string_view titleRow;
  std::string_view firstDescriptionRow;
  const TermsDialogProfile& termsDialog;
  LevelPaymentSource levelPayment;
};

extern const ScreenProgramProfile kConventionalScreenProgram;  // QX001
extern const ScreenProgramProfile kBalloonScreenProgram;       // QX003

// Opening block, terms dialog, the schedule on the screen, then QX000.
Transfer runScreenSchedule(Runtime& runtime, const ScreenProgramProfile& profile);

}  // namespace qx
