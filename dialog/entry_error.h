#pragma once

#include <string_view>

#include "console/console.h"

namespace qx {

// How a refusal stands on the screen. It always beeps and shows the message
// in reverse video, its leading and trailing blanks included.
struct EntryErrorStyle {
  // Reverse video first, then the beep; otherwise the beep comes first.
  bool reverseBeforeBeep = false;
  // An empty line between the refused answer and the message.
  bool blankLineBefore = true;
  // The message's line end comes before normal video is back.
  bool endsLineInReverse = false;
  // Line ends in normal video after it; when the message did not end its line
  // in reverse video, the first of them ends it.
  int lineEndsAfter = 0;
};

// The one refusal display of the suite: the terms dialog's, the printer
// programs' and the calculator's.
void showEntryError(Console& console, std::string_view message, const EntryErrorStyle& style);

}  // namespace qx
