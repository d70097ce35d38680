#pragma once

#include <string>
#include <utility>
#include <vector>

#include "testing/virtual_console.h"

namespace qx {

using Rows = std::vector<std::string>;

inline Rows withoutTrailingBlankRows(Rows rows) {
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  return rows;
}

inline Rows operator+(Rows a, const Rows& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A test console that keeps every page the program cleared away (all rows
// written since the clear before, scrolled-off ones included) and the cursor
// visibility at each key read, so that a page wiped at once can still be read.
class RecordingConsole : public VirtualConsole {
 public:
  struct KeyRead {
    std::string key;
    bool cursorVisible;
  };

  // Everything written since the latest clear, trailing blank rows dropped.
  Rows shown() const {
    Rows all = transcript();
    return withoutTrailingBlankRows(Rows(all.begin() + static_cast<long>(firstRowOfPage_), all.end()));
  }
  const std::vector<Rows>& pagesCleared() const { return pagesCleared_; }
  const std::vector<KeyRead>& keysRead() const { return keysRead_; }
  bool screenBlank() const {
    for (int r = 1; r <= kRows; ++r) {
      if (!row(r).empty()) return false;
    }
    return true;
  }

 protected:
  void clearScreen() override {
    pagesCleared_.push_back(shown());
    VirtualConsole::clearScreen();
    firstRowOfPage_ = transcript().size() - kRows;
  }
  std::string nextKey() override {
    std::string key = VirtualConsole::nextKey();
    keysRead_.push_back({key, cursorVisible()});
    return key;
  }

 private:
  std::vector<Rows> pagesCleared_;
  std::vector<KeyRead> keysRead_;
  size_t firstRowOfPage_ = 0;
};

}  // namespace qx
