/*
 * Words the chart's title from the series alone: a non-empty baselineBalance selects the text with
 * the scenario, and a non-empty payment adds a closing phrase.
 */
#include "chart/chart_series.h"

namespace qx {

std::string chartTitleOf(const ChartSeries& series) {
  std::string title = series.baselineBalance.empty()
                          ? "The balance month by month, and each calendar year's principal and interest"
                          : "The balance month by month with the scenario and as agreed, and each calendar year's "
                            "principal and interest";
  if (!series.payment.empty()) title += ", with the payment as it changes";
  return title;
}

}  // namespace qx
