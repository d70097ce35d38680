/*
 * Turns the payment calculator's options into a table and runs the calculation they describe. Each
 * row of the table carries a function returning a reference to its text in PaymentOptions, so code
 * that walks the rows can fill an option without knowing which field it is. The filled options go
 * through answerPayment, whose result picks the stream and the exit status.
 */
#include "cli/payment_command.h"

#include <array>
#include <utility>
#include <vector>

#include "cli/schedule_command.h"
#include "cli/standard_output.h"
#include "export/export_options.h"

namespace qx {
namespace {

using OptionText = std::optional<std::string>& (*)(PaymentOptions&);

template <size_t field>
std::optional<std::string>& termText(PaymentOptions& options) {
  return options.terms[static_cast<PaymentField>(field)];
}
template <size_t... field>
constexpr std::array<OptionText, sizeof...(field)> termTexts(std::index_sequence<field...>) {
  return {termText<field>...};
}
// One function for each PaymentField, made at compile time because a plain function pointer cannot
// capture an index.
constexpr auto kTermTexts = termTexts(std::make_index_sequence<static_cast<size_t>(PaymentField::count)>());

std::optional<std::string>& format(PaymentOptions& options) { return options.format; }
std::optional<std::string>& arithmetic(PaymentOptions& options) { return options.arithmetic; }

std::vector<PaymentOptionRow> optionRows() {
  std::vector<PaymentOptionRow> rows;
  for (size_t i = 0; i < kPaymentFields.size(); ++i) {
    const PaymentFieldRow& field = kPaymentFields[i];
    // kTermTexts[i] reaches the term of PaymentField value i, so kPaymentFields must keep the
    // enum's order and hold no more rows than its count.
    rows.push_back({field.name, field.description, field.valueName, kPaymentTermsGroup, kTermTexts[i]});
  }
  rows.push_back({"format", "text (default) or json", "FORMAT", kOutputHelpGroup, format});
  rows.push_back({"arithmetic", "as the office machine (default), or cents", "single|exact", kOutputHelpGroup,
                  arithmetic});
  return rows;
}

}  // namespace

std::span<const PaymentOptionRow> paymentOptionTable() {
  // Static, so the returned span stays valid after the call.
  static const std::vector<PaymentOptionRow> rows = optionRows();
  return rows;
}

int runPaymentCommand(const PaymentOptions& options, std::FILE* out, std::FILE* errors) {
  const Result<PaymentAnswer, Refusals> answer = answerPayment(options);
  if (!answer) {
    for (const std::string& line : refusalLines(answer.error())) tell(errors, line);
    return kExitRefused;
  }
  if (!answer->payment) {
    tell(errors, kNotComputable);
    return kExitFailed;
  }
  return writeAnswer(answer->output, out, errors);
}

}  // namespace qx
