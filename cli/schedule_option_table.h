#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/schedule_command.h"

namespace qx {

// One option of `quorvalex schedule`, for its parser and its help: the
// loan's fields, the export's options and the command line's own, in that
// order.
struct ScheduleOptionRow {
  std::string_view name;  // without dashes: "--rate" on the command line
  std::string_view description;
  std::string_view valueName = {};
  std::string_view helpGroup = {};
  // A text option gives this; a flag gives `flag`.
  std::optional<std::string>& (*text)(ScheduleOptions&) = nullptr;
  bool& (*flag)(ScheduleOptions&) = nullptr;
  // May be given again; the values are joined with ';', as a portfolio's
  // column holds several.
  bool repeatable = false;
  // A loan's flag: given alone, its text is "yes", as a portfolio's column
  // or the form says it.
  bool saysYes = false;
};

std::span<const ScheduleOptionRow> scheduleOptionTable();

// "--rate", or "-o" for a one-letter name.
std::string optionSpelling(const ScheduleOptionRow& row);

// Adds one more value of a repeatable option to those given before.
void addRepeatedValue(std::optional<std::string>& values, const std::string& value);

}  // namespace qx
