// The routes compute a request's loan once: a result page with a scenario
// builds its two tables and no more, whatever its summary, chart data and
// tables show.
#include "web/routes.h"

#include <gtest/gtest.h>

#include "schedule/amortization.h"

namespace qx {
namespace {

const QueryFields kScenario = {{"amount", "200000"}, {"rate", ".06"},  {"years", "30"},
                               {"first-month", "1"}, {"first-year", "2027"}, {"extra", "200"}};

TEST(Routes, AScenarioResultPageBuildsTwoTables) {
  for (const char* path : {"/schedule", "/schedule.csv", "/schedule.json", "/report.pdf", "/chart.svg"}) {
    const long before = amortizationTablesBuilt();
    const HttpReply reply = answerRequest({"GET", path, kScenario});
    EXPECT_EQ(reply.status, 200) << path << ": " << reply.body.substr(0, 200);
    EXPECT_EQ(amortizationTablesBuilt() - before, 2) << path;
  }
  QueryFields plain = kScenario;
  plain.pop_back();
  const long before = amortizationTablesBuilt();
  EXPECT_EQ(answerRequest({"GET", "/schedule", plain}).status, 200);
  EXPECT_EQ(amortizationTablesBuilt() - before, 1);
}

}  // namespace
}  // namespace qx
