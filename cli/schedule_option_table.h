#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/schedule_command.h"

namespace qx {

// One option of `quorvalex schedule`. The command's parser and the web
// page's fields are both made from this table, so an option added here is
// an option of both.
struct ScheduleOptionRow {
  std::string_view name;         // without dashes: "--rate" on the command line, "rate" in a query
  std::string_view description;  // the command's help, one line of it
  std::string_view valueName = {};  // the kind of value the help names ("DOLLARS")
  std::string_view helpGroup = {};  // the group of the help it stands in
  std::string_view label = {};   // on the web form; empty when the form has no field for it
  std::string_view section = {};  // the group of the form it stands in
  // A text option gives this; a flag gives `flag`.
  std::optional<std::string>& (*text)(ScheduleOptions&) = nullptr;
  bool ScheduleOptions::*flag = nullptr;
  // The command's own business (where to write, which format, a portfolio
  // file): a request never names these.
  bool commandOnly = false;
  // The answers a form offers for it, the first preselected; empty for a
  // typed answer. An empty answer stands for the option not given.
  std::span<const std::string_view> choices = {};
  // What not giving the option comes to, for the form to say beside the
  // empty answer ("single" when the suite's setting is single precision).
  std::string (*whenNotGiven)() = nullptr;
  // May be given again; the values are joined with ';', as a portfolio's
  // column holds several.
  bool repeatable = false;
};

std::span<const ScheduleOptionRow> scheduleOptionTable();

// The row of that name, or null.
const ScheduleOptionRow* scheduleOptionNamed(std::string_view name);

// "--rate", or "-o" for a one-letter name.
std::string optionSpelling(const ScheduleOptionRow& row);

// The answers a form offers for an arithmetic: none (the suite's setting),
// or one named.
inline constexpr std::array<std::string_view, 3> kArithmeticChoices = {"", "single", "exact"};

// The arithmetic the suite's setting names, "single" when it names none:
// what a run that names no arithmetic computes in.
std::string suiteArithmetic();

// Adds one more value of a repeatable option to those given before.
void addRepeatedValue(std::optional<std::string>& values, const std::string& value);

}  // namespace qx
