#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qx {

// Plain ASCII lines of the printout's blocks beside the schedule.

// A sentence of plain ASCII as printed lines of at most `width` columns,
// broken at blanks, every line after the first indented by two; a word
// longer than a line stands whole on its own.
inline constexpr size_t kPrintedWidth = 80;
std::vector<std::string> wrappedLines(std::string_view sentence, size_t width = kPrintedWidth);

// `text` appended to `line` in a column `width` wide: at its start with
// blanks after, or at its end with blanks before. A longer text is whole.
void appendLeft(std::string& line, std::string_view text, size_t width);
void appendRight(std::string& line, std::string_view text, size_t width);

}  // namespace qx
