/*
 * Runs the poppler tools through the shell and parses what they print, so tests can check a PDF's
 * properties, word boxes and page text. Page text takes two runs: pdftotext -layout supplies the
 * columns and the -bbox word boxes supply the line numbers, and readPdfPages pairs the two page by
 * page. splitPrintout cuts a plain text printout into the same TextPage form, so that both can be
 * compared.
 */
#include "testing/pdf_reader.h"

#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <stdexcept>

#include "pdf/pdf_printer.h"

namespace qx {
namespace {

std::string quoted(const std::string& path) {
  // A single quote cannot be escaped inside single quotes, so each one closes the quoting, adds an
  // escaped quote and reopens it.
  std::string out = "'";
  for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

std::string commandOutput(const std::string& command) {
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot run " + command);
  std::string out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // This is the raw wait status, not the exit code: on Linux an exit code of 1 reads 256 in the
  // message.
  int status = pclose(pipe);
  if (status != 0)
    throw std::runtime_error(command + " failed with status " + std::to_string(status));
  return out;
}

std::string trimRight(std::string_view line) {
  size_t end = line.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? "" : line.substr(0, end + 1));
}

std::vector<std::string> splitLines(std::string_view text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in{std::string(text)};
  while (std::getline(in, line)) lines.push_back(trimRight(line));
  return lines;
}

std::string unescapeHtml(std::string text) {
  // "&amp;" comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded again to
  // "<".
  static const std::pair<const char*, const char*> entities[] = {{"&lt;", "<"},    {"&gt;", ">"},
                                                                 {"&quot;", "\""}, {"&apos;", "'"},
                                                                 {"&#39;", "'"},   {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities)
    for (size_t at; (at = text.find(entity)) != std::string::npos;)
      text.replace(at, std::string_view(entity).size(), plain);
  return text;
}

// The line of the form a word stands on, from the middle of its box.
int lineOf(const PdfWord& word) {
  double middle = (word.yMin + word.yMax) / 2;
  return static_cast<int>(std::floor((middle - PdfPageLayout::kTop) / PdfPageLayout::kLineHeight));
}

// The lines of the form that hold print, top to bottom.
std::vector<int> printedLines(const std::vector<PdfWord>& words) {
  std::vector<int> lines;
  for (const PdfWord& word : words) lines.push_back(lineOf(word));
  // unique drops only neighbouring repeats, so the sort must come first.
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// Columns from the left margin: a line printed left of it keeps its blanks
// short, so it cannot pass for one on the grid.
std::string withoutMargin(const std::string& line) {
  size_t margin = PdfPageLayout::kMarginColumns;
  if (line.size() >= margin && line.find_first_not_of(' ') >= margin) return line.substr(margin);
  return line;
}

}  // namespace

PdfInfo readPdfInfo(const std::string& path) {
  PdfInfo info;
  std::istringstream in(commandOutput("pdfinfo " + quoted(path)));
  std::smatch match;
  // The whole line has to match, so the trailing .* takes up a paper name after the size.
  static const std::regex size(R"(Page size:\s+([0-9.]+) x ([0-9.]+) pts.*)");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("Pages:", 0) == 0) info.pages = std::stoi(line.substr(6));
    if (line.rfind("Title:", 0) == 0) info.title = line.substr(line.find_first_not_of(' ', 6));
    if (std::regex_match(line, match, size)) {
      info.width = std::stod(match[1]);
      info.height = std::stod(match[2]);
    }
  }
  std::istringstream fonts(commandOutput("pdffonts " + quoted(path)));
  for (std::string line; std::getline(fonts, line);)
    if (line.find("TrueType") != std::string::npos || line.find("Type ") != std::string::npos)
      info.fonts.push_back(line.substr(0, line.find(' ')));
  return info;
}

std::vector<std::vector<PdfWord>> readPdfWords(const std::string& path) {
  std::vector<std::vector<PdfWord>> pages;
  std::istringstream in(commandOutput("pdftotext -q -bbox " + quoted(path) + " -"));
  static const std::regex word(
      R"re(\s*<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">(.*)</word>)re");
  std::smatch match;
  for (std::string line; std::getline(in, line);) {
    // A page is added even when no word follows, which keeps the index equal to the page number
    // less one.
    if (line.find("<page ") != std::string::npos) pages.emplace_back();
    if (!pages.empty() && std::regex_match(line, match, word))
      pages.back().push_back({unescapeHtml(match[5]), std::stod(match[1]), std::stod(match[2]),
                              std::stod(match[3]), std::stod(match[4])});
  }
  return pages;
}

// pdftotext gives the columns; it drops the empty lines above the first
// print of a page and makes at most four of a longer run, so each line it
// gives is put back on the line of the form its words stand on.
std::vector<TextPage> readPdfPages(const std::string& path) {
  char pitch[32];
  std::snprintf(pitch, sizeof pitch, "%g", PdfPageLayout::kColumnWidth);
  std::string text =
      commandOutput(std::string("pdftotext -layout -fixed ") + pitch + " " + quoted(path) + " -");
  std::vector<std::vector<PdfWord>> words = readPdfWords(path);
  std::vector<TextPage> pages;
  size_t start = 0;
  // pdftotext ends each page with a form feed, so text after the last feed is not a page.
  for (size_t feed; (feed = text.find('\f', start)) != std::string::npos; start = feed + 1) {
    std::vector<std::string> printed;
    for (const std::string& line : splitLines(std::string_view(text).substr(start, feed - start)))
      if (!line.empty()) printed.push_back(trimRight(withoutMargin(line)));
    std::vector<int> lines =
        pages.size() < words.size() ? printedLines(words[pages.size()]) : std::vector<int>{};
    // Lines are paired by order alone, so unequal counts would put print on the wrong rows, and a
    // negative line would index before the page.
    if (lines.size() != printed.size() || (!lines.empty() && lines.front() < 0))
      throw std::runtime_error("page " + std::to_string(pages.size() + 1) + " of " + path +
                               ": the text lines do not match the word positions");
    TextPage page(lines.empty() ? 0 : lines.back() + 1);
    for (size_t i = 0; i < lines.size(); ++i) page[lines[i]] = printed[i];
    pages.push_back(std::move(page));
  }
  return pages;
}

std::vector<TextPage> splitPrintout(std::string_view text) {
  std::vector<TextPage> pages;
  while (true) {
    size_t feed = text.find('\f');
    TextPage page = splitLines(text.substr(0, feed));
    while (!page.empty() && page.back().empty()) page.pop_back();
    pages.push_back(std::move(page));
    if (feed == std::string_view::npos) break;
    text.remove_prefix(feed + 1);
  }
  // A feed at the very end leaves an empty page: "a\fb\f" splits into three and keeps two. A lone
  // empty page stays, so empty text gives one page.
  if (pages.size() > 1 && pages.back().empty()) pages.pop_back();
  return pages;
}

}  // namespace qx
