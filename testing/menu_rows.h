#pragma once

#include <string>
#include <vector>

namespace qx {

// The menu as it stands on rows 1 to 20 while the key is awaited, and the
// line that follows two rows below when a program is started.
inline const std::vector<std::string> kMenuRows = {
    "----------------------",
    "QUORVALEX",
    "AMORTIZATION SCHEDULES",
    "----------------------",
    "Master Menu",
    "",
    "",
    "        SELECT .....",
    "",
    "             A) Conventional Mortgage to Screen",
    "             B) Conventional Mortgage to Printer",
    "",
    "             C) Balloom Mortgage to Screen",
    "             D) Balloon Mortgage to Printer",
    "",
    "             E) Mortgage Payment Calculation",
    "",
    "             X) Exit QUORVALEX Program",
    "",
    "             Enter your Selection --->",
};
inline const std::string kLoadingLine = "             LOADING PROGRAM .... please stand by...";

}  // namespace qx
