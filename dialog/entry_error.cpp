/*
 * Shows one refusal on the console, with the order of beep, reverse video and line ends taken from
 * the style; normal video is back before the final line ends.
 */
#include "dialog/entry_error.h"

namespace qx {

void showEntryError(Console& console, std::string_view message, const EntryErrorStyle& style) {
  if (style.reverseBeforeBeep) {
    console.reverseVideo();
    console.beep();
  } else {
    console.beep();
    console.reverseVideo();
  }
  if (style.blankLineBefore) console.endLine();
  console.print(message);
  if (style.endsLineInReverse) console.endLine();
  console.normalVideo();
  for (int i = 0; i < style.lineEndsAfter; ++i) console.endLine();
}

}  // namespace qx
