/*
 * Breaks sentences into printed lines and pads text into columns on a line the caller owns; widths
 * count bytes, which equal columns only for plain ASCII.
 */
#include "report/printed_text.h"

namespace qx {

std::vector<std::string> wrappedLines(std::string_view sentence, size_t width) {
  constexpr std::string_view kIndent = "  ";
  std::vector<std::string> lines;
  std::string line;
  while (!sentence.empty()) {
    const size_t blank = sentence.find(' ');
    const std::string_view word = sentence.substr(0, blank);
    sentence = blank == std::string_view::npos ? std::string_view{} : sentence.substr(blank + 1);
    if (word.empty()) continue;
    // A line with no word yet takes the next one whatever its length; otherwise an overlong word
    // would push out a blank line first.
    const bool fresh = line.empty() || line == kIndent;
    if (!fresh && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line = kIndent;
    }
    if (!line.empty() && line != kIndent) line += ' ';
    line += word;
  }
  if (!line.empty() && line != kIndent) lines.push_back(line);
  return lines;
}

void appendLeft(std::string& line, std::string_view text, size_t width) {
  line += text;
  if (text.size() < width) line.append(width - text.size(), ' ');
}

void appendRight(std::string& line, std::string_view text, size_t width) {
  if (text.size() < width) line.append(width - text.size(), ' ');
  line += text;
}

}  // namespace qx
