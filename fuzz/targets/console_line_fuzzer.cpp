// The text answer: arbitrary key presses answer askLine or askText until the
// keys run out. The first byte sets the prompt's length (up to the whole
// row with "? ") and which question is asked.
#include <string>
#include <string_view>

#include "fuzz/checked_console.h"
#include "fuzz/program_run.h"
#include "text/columns.h"

namespace {

bool holdsControlCharacter(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string trimmedRight(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string prompt(data[0] % (qx::kColumns - 1), 'Q');
  const bool asLine = data[0] & 0x80;
  const std::string_view keys(reinterpret_cast<const char*>(data + 1), size - 1);
  // Backspace, Ctrl-U and Ctrl-W all take characters back.
  const bool withBackspace = keys.find_first_of("\x7f\b\x15\x17") != std::string_view::npos;
  qx::CheckedConsole console;
  console.type(keys);
  try {
    for (;;) {
      size_t repliesBefore = console.replies().size();
      std::string reply = asLine ? console.askLine(prompt) : console.askText(prompt);
      std::string shown = asLine ? prompt + reply : prompt + "? " + reply;
      qx::failWhen(holdsControlCharacter(reply), "control character in the reply", reply);
      // An empty reply leaves no echo; a refused one (a byte that is no
      // UTF-8) is one more reply before it.
      bool echoed = reply.empty() ? true
                                  : console.replies().size() > repliesBefore &&
                                        console.replies().back() == reply;
      qx::failWhen(!echoed, "reply differs from its echo", reply);
      qx::failWhen(console.cursorColumn() != 1, "cursor not at the start of the next row", reply);
      // Taking characters back after a wrap stays on the new row, so the row
      // check holds for lines typed straight.
      if (shown.size() <= static_cast<size_t>(qx::kColumns) && !withBackspace) {
        qx::failWhen(console.row(console.cursorRow() - 1) != trimmedRight(shown),
                     "row does not show the question and its reply", shown);
      }
      qx::failWhen(console.overlongRow().has_value(), "question past column 80", prompt);
    }
  } catch (const qx::InputEnded&) {
    // The keys ran out.
  }
  return 0;
}
