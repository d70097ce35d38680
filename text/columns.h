#pragma once

namespace qx {

// The screen and the printed line are 80 columns wide; an 80-character line
// with its line end takes one row or one printed line.
inline constexpr int kColumns = 80;
// The screen's rows.
inline constexpr int kRows = 25;

}  // namespace qx
