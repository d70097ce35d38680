#include "web/request_fields.h"

#include <set>

#include "cli/schedule_option_table.h"
#include "text/utf8.h"

namespace qx {
namespace {

// Reads each field into the option the `slot` finds for its name.
// A field the command takes again (a lump sum) may be given again.
template <typename Options, typename Slot, typename Repeatable>
std::optional<LoanRefusal> readFields(const QueryFields& fields, Options& options, Slot slot, Repeatable repeatable) {
  std::set<std::string> seen;
  for (const auto& [name, value] : fields) {
    // A value is whole, NUL and all, and its reader refuses what it must
    // not hold; a name is refused here, shown without what it holds.
    if (std::optional<TextFault> fault = firstFault(name)) {
      return LoanRefusal{shownInMessage(name), "", "must not hold " + faultInWords(*fault)};
    }
    if (!seen.insert(name).second && !repeatable(name)) return LoanRefusal{name, "", "given twice"};
    std::optional<LoanRefusal> refusal = slot(name, value, options);
    if (refusal) return refusal;
  }
  return std::nullopt;
}

}  // namespace

ScheduleFieldReading scheduleOptionsOf(const QueryFields& fields) {
  ScheduleFieldReading reading;
  reading.refusal = readFields(fields, reading.options,
                               [](const std::string& name, const std::string& value,
                                  ScheduleOptions& options) -> std::optional<LoanRefusal> {
                                 const ScheduleOptionRow* row = scheduleOptionNamed(name);
                                 if (row == nullptr || row->commandOnly) return LoanRefusal{name, "", "unknown field"};
                                 if (value.empty()) return std::nullopt;
                                 if (row->repeatable) {
                                   addRepeatedValue(row->text(options), value);
                                 } else if (row->flag == nullptr) {
                                   row->text(options) = value;
                                 } else if (value == "0" || value == "1") {
                                   options.*row->flag = value == "1";
                                 } else {
                                   return LoanRefusal{name, value, "must be 1 or 0"};
                                 }
                                 return std::nullopt;
                               },
                               [](const std::string& name) {
                                 const ScheduleOptionRow* row = scheduleOptionNamed(name);
                                 return row != nullptr && row->repeatable;
                               });
  return reading;
}

PaymentFieldReading paymentOptionsOf(const QueryFields& fields) {
  PaymentFieldReading reading;
  reading.refusal = readFields(fields, reading.options,
                               [](const std::string& name, const std::string& value,
                                  PaymentOptions& options) -> std::optional<LoanRefusal> {
                                 for (const PaymentOptionRow& row : paymentOptionTable()) {
                                   if (row.name != name || row.label.empty()) continue;
                                   if (!value.empty()) options.*row.text = value;
                                   return std::nullopt;
                                 }
                                 return LoanRefusal{name, "", "unknown field"};
                               },
                               [](const std::string&) { return false; });
  return reading;
}

std::string queryString(const QueryFields& fields) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string query;
  for (const auto& [name, value] : fields) {
    if (value.empty()) continue;
    if (!query.empty()) query += '&';
    for (const std::string* part : {&name, &value}) {
      for (unsigned char c : *part) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
          query += static_cast<char>(c);
        } else {
          query += '%';
          query += kHex[c >> 4];
          query += kHex[c & 15];
        }
      }
      if (part == &name) query += '=';
    }
  }
  return query;
}

}  // namespace qx
