#include "web/request_fields.h"

#include <set>
#include <vector>

#include "text/utf8.h"

namespace qx {
namespace {

std::vector<FormField> scheduleFields() {
  std::vector<FormField> fields;
  for (const LoanFieldRow& row : kLoanFields) {
    if (!row.label.empty()) fields.push_back({row.name, row.label, row.section, row.choices});
  }
  for (const ExportOptionRow& row : exportOptionTable()) {
    if (!row.label.empty()) fields.push_back({row.name, row.label, row.section, row.choices, row.whenNotGiven});
  }
  return fields;
}

std::vector<FormField> paymentFields() {
  std::vector<FormField> fields;
  for (const PaymentFieldRow& row : kPaymentFields) fields.push_back({row.name, row.label, {}});
  fields.push_back({"arithmetic", "Arithmetic", {}, kArithmeticChoices, suiteArithmetic});
  return fields;
}

// Reads each field by `slot`, which puts its value in place or refuses
// it; a field the command takes again (a lump sum) may be given again.
template <typename Request, typename Slot>
Result<Request, Refusal> readFields(const QueryFields& fields, Slot slot, bool (*repeatable)(const std::string&)) {
  Request request;
  std::set<std::string> seen;
  for (const auto& [name, value] : fields) {
    // A value is whole, NUL and all, and its reader refuses what it must
    // not hold; a name is refused here, shown without what it holds.
    if (std::optional<TextFault> fault = firstFault(name)) {
      return Refusal{shownInMessage(name), "", "must not hold " + faultInWords(*fault)};
    }
    if (!seen.insert(name).second && !repeatable(name)) return Refusal{name, "", "given twice"};
    if (std::optional<Refusal> refusal = slot(name, value, request)) return *refusal;
  }
  return request;
}

const ExportOptionRow* exportOptionNamed(const std::string& name) {
  for (const ExportOptionRow& row : exportOptionTable()) {
    if (row.name == name && !row.commandOnly) return &row;
  }
  return nullptr;
}

std::optional<Refusal> readScheduleField(const std::string& name, const std::string& value,
                                         ScheduleRequest& request) {
  if (const std::optional<LoanField> field = loanFieldNamed(name); field && !rowOf(*field).label.empty()) {
    if (value.empty()) return std::nullopt;
    std::optional<std::string>& text = request.loan[*field];
    text = rowOf(*field).repeatable && text ? *text + ";" + value : value;
    return std::nullopt;
  }
  const ExportOptionRow* option = exportOptionNamed(name);
  if (option == nullptr) return Refusal{name, "", "unknown field"};
  if (value.empty()) return std::nullopt;
  if (option->flag == nullptr) {
    request.exports.*option->text = value;
  } else if (value == "0" || value == "1") {
    request.exports.*option->flag = value == "1";
  } else {
    return Refusal{name, value, "must be 1 or 0"};
  }
  return std::nullopt;
}

bool repeatableField(const std::string& name) {
  const std::optional<LoanField> field = loanFieldNamed(name);
  return field && rowOf(*field).repeatable;
}

std::optional<Refusal> readPaymentField(const std::string& name, const std::string& value, PaymentOptions& options) {
  for (size_t i = 0; i < kPaymentFields.size(); ++i) {
    if (kPaymentFields[i].name != name) continue;
    if (!value.empty()) options.terms[static_cast<PaymentField>(i)] = value;
    return std::nullopt;
  }
  if (name == "arithmetic") {
    if (!value.empty()) options.arithmetic = value;
    return std::nullopt;
  }
  return Refusal{name, "", "unknown field"};
}

}  // namespace

std::span<const FormField> scheduleFormFields() {
  static const std::vector<FormField> fields = scheduleFields();
  return fields;
}

std::span<const FormField> paymentFormFields() {
  static const std::vector<FormField> fields = paymentFields();
  return fields;
}

Result<ScheduleRequest, Refusal> scheduleRequestOf(const QueryFields& fields) {
  return readFields<ScheduleRequest>(fields, readScheduleField, repeatableField);
}

Result<PaymentOptions, Refusal> paymentRequestOf(const QueryFields& fields) {
  return readFields<PaymentOptions>(fields, readPaymentField, [](const std::string&) { return false; });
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
