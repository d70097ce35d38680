#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "testing/virtual_console.h"

namespace qx {

// The virtual console, watching what lands on it: the program's own text
// apart from the echo of what the user types, the replies typed, and the
// first row where the program's text runs past column 80 (where the console
// would wrap it onto the next row).
//
// Not counted against a row: a long typed reply, which wraps as the user
// types it; a figure in free format beyond its narrowest (" 0 "), as a
// typed value makes the row as long as the figure needs; and a row with a
// figure too wide for its picture field (printed whole behind a "%"). What
// is left is the program's own layout, which must fit.
class CheckedConsole : public VirtualConsole {
 public:
  // Everything the program printed, each line end as "\n".
  const std::string& programText() const { return programText_; }
  // Each line typed, as edited with Backspace.
  const std::vector<std::string>& replies() const { return replies_; }
  // The program's text of the first row that ran past column 80.
  std::optional<std::string> overlongRow() const;

 protected:
  void emit(std::string_view plain) override;
  void emitLineEnd() override;
  void clearScreen() override;
  void placeCursor(int row, int column) override;
  std::string nextKey() override;
  void eraseBack(int width) override;

 private:
  void startRow(int column);
  bool rowIsOverlong() const;

  std::string programText_;
  std::vector<std::string> replies_;
  std::optional<std::string> overlongRow_;
  std::optional<std::string> keyToEcho_;  // the key just read, until something else lands
  std::vector<std::string> typing_;       // the keys of the reply being typed, a character each
  std::string rowText_;                   // what stands on the row being written
  int rowColumn_ = 1;                     // where the next character lands, were nothing wrapped
  int rowEnd_ = 0;                        // the last column of the program's text on the row
  int rowStretch_ = 0;                    // how much wider its free-format figures are than " 0 "
  bool rowOverflowed_ = false;            // a picture field too narrow for its figure
};

}  // namespace qx
