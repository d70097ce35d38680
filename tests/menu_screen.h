#pragma once

#include "testing/menu_rows.h"
#include "tests/pty_session.h"

namespace qx::e2e {

// True while the whole menu stands on rows 1 to 20, waiting for its key.
inline bool showsMenu(const TerminalScreen& screen) {
  for (size_t r = 0; r < kMenuRows.size(); ++r) {
    if (screen.row(static_cast<int>(r) + 1) != kMenuRows[r]) return false;
  }
  return true;
}

}  // namespace qx::e2e
