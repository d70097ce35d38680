/*
 * Describes the fields of the two forms and reads a request's fields back into the values the
 * schedule and payment code take. Both directions draw on the same rows of loan fields, export
 * options and payment terms. readFields does what the two requests share: it checks names and
 * repeats, hands each field to the reader for its kind of request and gathers the refusals. A
 * known field with a blank value counts as not given, and queryString leaves blank fields out as
 * well.
 */
#include "web/request_fields.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "text/utf8.h"
#include "date/stored_date.h"

namespace qx {
namespace {

// What a browser may fill in for the borrower's fields.
struct Autofill {
  std::string_view field;
  std::string_view token;
};
// The tokens are those of HTML's autocomplete attribute. A field not listed gets an empty one,
// which fieldHtml writes as "off".
constexpr Autofill kAutofill[] = {
    {.field = "name", .token = "name"},
    {.field = "street", .token = "address-line1"},
    {.field = "city", .token = "address-level2"},
};

std::string_view autofillOf(std::string_view name) {
  for (const Autofill& fill : kAutofill) {
    if (fill.field == name) return fill.token;
  }
  return {};
}

// A number's keyboard: digits alone for a whole count, with a point for
// money and rates.
std::string_view inputModeOf(const LoanFieldRow& row) {
  // A phone's decimal keys hold no "%": an answer in dollars or a percent keeps the letters.
  if (row.answer == AnswerKind::money || row.answer == AnswerKind::figure) return "decimal";
  // An empty mode leaves the attribute out, so the phone shows its usual keyboard.
  if (row.answer != AnswerKind::number) return {};
  return std::ranges::find(row.conditions, Condition::whole) != row.conditions.end() ? "numeric" : "decimal";
}

std::vector<FormField> scheduleFields() {
  std::vector<FormField> fields;
  for (const LoanFieldRow& row : kLoanFields) {
    // The label decides whether a loan field is on the form, and readScheduleField passes over a
    // row without one in the same way.
    if (!row.label.empty()) fields.push_back(formFieldOf(row));
  }
  for (const ExportOptionRow& row : exportOptionTable()) {
    if (row.label.empty()) continue;
    fields.push_back({.name = row.name, .label = row.label, .section = row.section, .choices = row.choices,
                      .whenNotGiven = row.whenNotGiven, .inputMode = row.name == "copies" ? "numeric" : ""});
  }
  return fields;
}

std::vector<FormField> paymentFields() {
  std::vector<FormField> fields;
  for (const PaymentFieldRow& row : kPaymentFields) {
    fields.push_back({.name = row.name, .label = row.label, .section = {}, .inputMode = "decimal"});
  }
  // The arithmetic is not among kPaymentFields, so it is added here and read by its own branch in
  // readPaymentField; the name must be the same in both.
  fields.push_back({.name = "arithmetic", .label = "Arithmetic", .section = {}, .choices = kArithmeticChoices,
                    .whenNotGiven = suiteArithmetic});
  return fields;
}

// Reads each field by `slot`, which puts its value in place or refuses
// it; a field the command takes again (a lump sum) may be given again.
// Every refusal, each field's once.
template <typename Request, typename Slot>
Result<Request, Refusals> readFields(const QueryFields& fields, Slot slot, bool (*repeatable)(const std::string&)) {
  Request request;
  Refusals refusals;
  // With a field that may not repeat given three times, the first is read, the second is refused
  // as given twice, and the third finds its name in `refused` and adds nothing.
  std::set<std::string> seen;
  std::set<std::string> refused;
  for (const auto& [name, value] : fields) {
    // A value is whole, NUL and all, and its reader refuses what it must
    // not hold; a name is refused here, shown without what it holds.
    std::optional<Refusal> refusal;
    if (std::optional<TextFault> fault = firstFault(name)) {
      refusal = Refusal{shownInMessage(name), "", "must not hold " + faultInWords(*fault)};
    } else if (!seen.insert(name).second && !repeatable(name)) {
      refusal = Refusal{name, "", "given twice"};
    } else {
      refusal = slot(name, value, request);
    }
    // The first refusal of a name stands. The loop goes on after it, so one answer can show
    // everything that needs a change.
    if (refusal && refused.insert(name).second) refusals.push_back(std::move(*refusal));
  }
  if (!refusals.empty()) return refusals;
  return request;
}

// An option for the command alone is not found here, so readScheduleField refuses it as an unknown
// field.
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
    // A repeatable field gathers its values with ";" between them: "A" and then "B" become "A;B".
    // Blank values have already returned, so they leave no stray separator.
    text = rowOf(*field).repeatable && text ? *text + ";" + value : value;
    return std::nullopt;
  }
  const ExportOptionRow* option = exportOptionNamed(name);
  if (option == nullptr) return Refusal{name, "", "unknown field"};
  if (value.empty()) return std::nullopt;
  // A null `flag` marks an option that takes text, and `text` must then point to its member. A
  // flag is compared as text, so "true" or "01" is refused.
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
  // The position in kPaymentFields is cast to PaymentField, so the table and the enum must keep
  // the same order.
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

// `whenNotGiven` stays null, so an empty choice of a loan field is shown without words.
FormField formFieldOf(const LoanFieldRow& row) {
  return {.name = row.name, .label = row.label, .section = row.section, .choices = row.choices,
          .inputMode = inputModeOf(row), .autocomplete = autofillOf(row.name)};
}

std::span<const FormField> scheduleFormFields() {
  // Built on the first call and kept until the program ends, so the returned span stays valid.
  // `whenNotGiven` is stored as a function and called for each page, not once here.
  static const std::vector<FormField> fields = scheduleFields();
  return fields;
}

std::span<const FormField> paymentFormFields() {
  static const std::vector<FormField> fields = paymentFields();
  return fields;
}

Result<ScheduleRequest, Refusals> scheduleRequestOf(const QueryFields& fields) {
  return readFields<ScheduleRequest>(fields, readScheduleField, repeatableField);
}

Result<PaymentOptions, Refusals> paymentRequestOf(const QueryFields& fields) {
  return readFields<PaymentOptions>(fields, readPaymentField, [](const std::string&) { return false; });
}

std::string todayOnThisMachine() {
  const CalendarDate today = machineToday();
  // A date such as "01-03-2031" takes ten characters and the closing NUL; snprintf cuts off what
  // would not fit.
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", today.month, today.day, today.year);
  return text;
}

std::string queryString(const QueryFields& fields) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string query;
  for (const auto& [name, value] : fields) {
    if (value.empty()) continue;
    if (!query.empty()) query += '&';
    for (const std::string* part : {&name, &value}) {
      // Read as unsigned, because a negative char would give a negative index into kHex.
      for (unsigned char c : *part) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
          query += static_cast<char>(c);
        } else {
          query += '%';
          // The high four bits come first: a space is 32, which is 2 and 0, so "%20". A letter of
          // several UTF-8 bytes is written byte by byte, "é" as "%C3%A9".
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
