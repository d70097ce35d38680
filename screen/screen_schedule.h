#pragma once

#include "dialog/opening_block.h"
#include "dialog/terms_dialog.h"
#include "program/runtime.h"
#include "schedule/level_payment.h"
#include "screen/screen_report.h"

namespace qx {

// Everything that sets one screen schedule program apart.
struct ScreenProgramProfile {
  OpeningBlock opening;
  const TermsDialogProfile& termsDialog;
  const ScreenLayout& layout;
  LevelPaymentRule levelPayment;
};

extern const ScreenProgramProfile kQX001Profile;  // conventional
extern const ScreenProgramProfile kQX003Profile;  // balloon

// Opening block, terms dialog, the schedule on the screen, then QX000.
Transfer runScreenSchedule(Runtime& runtime, const ScreenProgramProfile& profile);

}  // namespace qx
