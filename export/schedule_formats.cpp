/*
 * Lookups over kScheduleFormats, scanned in table order: by exact name, by an output path's
 * ending, and by property for a list of names. nameFits builds on formatOfName, so a path whose
 * ending picks nothing contradicts no format.
 */
#include "export/schedule_formats.h"

#include <cctype>
#include <vector>

namespace qx {

std::optional<ScheduleFormat> formatNamed(std::string_view name) {
  for (const ScheduleFormatRow& row : kScheduleFormats) {
    if (row.name == name) return row.format;
  }
  return std::nullopt;
}

std::optional<ScheduleFormat> formatOfName(std::string_view path) {
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder, so "folder.pdf/out" has no ending.
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return std::nullopt;
  std::string ending(path.substr(dot + 1));
  for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const ScheduleFormatRow& row : kScheduleFormats) {
    // Rows such as svg have an empty fileEnding; unskipped, they would match a path ending in a
    // bare dot.
    if (!row.fileEnding.empty() && row.fileEnding == ending) return row.format;
  }
  return std::nullopt;
}

bool nameFits(ScheduleFormat format, std::string_view path) {
  const std::optional<ScheduleFormat> named = formatOfName(path);
  // File types are compared, not formats: "smith.pdf" picks pdf, yet fits report.
  return !named || formatRow(*named).fileType == formatRow(format).fileType;
}

std::string formatNames(bool ScheduleFormatRow::*property, std::string_view firstNote) {
  std::vector<std::string> names;
  for (const ScheduleFormatRow& row : kScheduleFormats) {
    if (property == nullptr || row.*property) names.push_back(std::string(row.name));
  }
  if (!names.empty()) names.front() += firstNote;
  std::string listed;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) listed += i + 1 == names.size() ? " or " : ", ";
    listed += names[i];
  }
  return listed;
}

}  // namespace qx
