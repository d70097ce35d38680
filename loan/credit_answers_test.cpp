// The cost of credit's answers read as every surface reads them: the
// closing defaults to a month before the first payment, each refusal
// stands at its field, and they select exact cents.
#include "loan/credit_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loan/loan_request.h"

namespace qx {
namespace {

using Given = std::vector<std::pair<LoanField, std::string>>;

// $162,000 at 3.875% for 30 years, the first payment on 02-01-2025.
const Given kLoan = {{LoanField::amount, "162000"}, {LoanField::rate, "3.875%"}, {LoanField::years, "30"},
                     {LoanField::firstMonth, "2"},  {LoanField::firstYear, "2025"}};

// Lays a case's answers over a good loan and reads them through readLoan, which also settles the
// arithmetic. Without a second argument the choice of arithmetic is passed default-built.
Result<LoanRequest, Refusals> read(const Given& more, ArithmeticChoice arithmetic = {}) {
  LoanAnswers answers;
  for (const auto& [field, text] : kLoan) answers[field] = text;
  // After the loan's own, so a case can replace one of them, as the rate of 150 does below.
  for (const auto& [field, text] : more) answers[field] = text;
  return readLoan(answers, arithmetic);
}

// The refusals as lines, in the order reported. An accepted loan gives no lines, so a case that
// should have been refused fails against its expected list.
std::vector<std::string> refusalsOf(const Given& more) {
  const Result<LoanRequest, Refusals> loan = read(more);
  std::vector<std::string> lines;
  if (loan) return lines;
  for (const Refusal& refusal : loan.error()) lines.push_back(refusal.text("--"));
  return lines;
}

// Follows a full set of answers from text to stored value, then points alone to show what is
// filled in and what stays empty.
TEST(ReadCreditTerms, TheClosingPointsFeesAndADisclosureToCheck) {
  const Result<LoanRequest, Refusals> loan = read({{LoanField::closingDate, "12-16-2024"},
                                                   {LoanField::points, "1.5"},
                                                   {LoanField::fees, "$1,500"},
                                                   {LoanField::disclosedApr, "4.25%"},
                                                   {LoanField::disclosedFinanceCharge, "120,000.00"}});
  // Asserted, not expected, because the lines below read through the result. The message is built
  // only on failure, so error() is not touched on an accepted loan.
  ASSERT_TRUE(loan.ok()) << loan.error().front().text("--");
  ASSERT_TRUE(loan->terms.credit.has_value());
  const CreditTerms& credit = *loan->terms.credit;
  EXPECT_EQ(dateText(credit.closingDate), "12-16-2024");
  // Decimal{15, 1} is 15 with one decimal place, 1.5. The inner parentheses keep the macro from
  // splitting its argument at the comma.
  EXPECT_TRUE((credit.points == Decimal{15, 1}));
  EXPECT_EQ(credit.fees, Cents::of(150000));
  ASSERT_TRUE(credit.disclosedApr.has_value());
  EXPECT_TRUE((*credit.disclosedApr == Decimal{425, 2}));  // a percent: 4.25
  // A missing charge fails here as well as a wrong one, since an empty optional equals no amount.
  EXPECT_EQ(credit.disclosedFinanceCharge, Cents::of(12000000));
  // No arithmetic was passed to read(), so exact follows from the credit answers.
  EXPECT_EQ(loan->arithmetic, Arithmetic::exact);

  // Points are a percent as written, "0.5" half a point as "0.5%" is; a
  // closing not given is a month before the first payment.
  const Result<LoanRequest, Refusals> half = read({{LoanField::points, "0.5"}});
  ASSERT_TRUE(half.ok());
  EXPECT_TRUE((half->terms.credit->points == Decimal{5, 1}));
  EXPECT_EQ(dateText(half->terms.credit->closingDate), "01-01-2025");
  EXPECT_FALSE(half->terms.credit->disclosedApr.has_value());
  // With no credit answer the terms are left out altogether rather than filled with the defaults.
  EXPECT_FALSE(read({}).value().terms.credit.has_value());
}

// Compares the whole list for each case, so a missing, extra or misplaced refusal fails as well as
// a wrong word.
TEST(ReadCreditTerms, EachRefusalAtItsField) {
  struct Case {
    const char* what;
    Given given;
    std::vector<std::string> refusals;
  };
  // The closing dates are set around the first payment on 02-01-2025: a month after it, on the day
  // itself, and more than ten years before it.
  const std::vector<Case> cases = {
      {"points over 100%", {{LoanField::points, "101"}}, {"--points 101: must be 100% of the loan or less"}},
      {"negative points", {{LoanField::points, "-1%"}}, {"--points -1%: must be 0 or more"}},
      {"negative fees", {{LoanField::fees, "-5"}}, {"--fees -5: must be 0 or more"}},
      {"fees that are no amount", {{LoanField::fees, "lots"}}, {"--fees lots: must be an amount, as 300000 or $300,000.00"}},
      {"a closing after the first payment", {{LoanField::closingDate, "03-01-2025"}},
       {"--closing-date 03-01-2025: must be before the first payment, 02-01-2025"}},
      {"a closing on the first payment", {{LoanField::closingDate, "02-01-2025"}},
       {"--closing-date 02-01-2025: must be before the first payment, 02-01-2025"}},
      {"a closing years before", {{LoanField::closingDate, "12-16-2014"}},
       {"--closing-date 12-16-2014: must be within a year before the first payment, 02-01-2025"}},
      {"a closing that is no day", {{LoanField::closingDate, "02-30-2025"}},
       {"--closing-date 02-30-2025: must be a date as MM-DD-YYYY"}},
      {"a disclosed APR that is not a rate", {{LoanField::disclosedApr, "abc"}},
       {"--disclosed-apr abc: must be a rate, as 6.5%, 6.5 or .065"}},
      {"a disclosed APR of 100%", {{LoanField::disclosedApr, "100%"}}, {"--disclosed-apr 100%: must be below 100%"}},
      {"a finance charge without its APR", {{LoanField::disclosedFinanceCharge, "1000"}},
       {"--disclosed-finance-charge 1000: only with disclosed-apr"}},
      // 99% of $162,000 in points and $2,000 of fees leave nothing to finance.
      {"points and fees of the whole loan", {{LoanField::points, "99"}, {LoanField::fees, "2000"}},
       {"--fees 2000: leaves nothing financed: the points, fees and prepaid interest come to $162,380.00 of a "
        "loan of $162,000.00"}},
      // Each answer's own form is told beside a refusal of the loan's.
      {"with the loan's own refused", {{LoanField::rate, "150"}, {LoanField::fees, "-5"}},
       {"--rate 150: must be below 100%", "--fees -5: must be 0 or more"}},
  };
  // A failed case is named by its what, and the remaining cases still run.
  for (const Case& c : cases) EXPECT_EQ(refusalsOf(c.given), c.refusals) << c.what;

  // Single arithmetic asked for outright conflicts with a credit answer, and the request is
  // refused at points instead of being switched to exact.
  const Result<LoanRequest, Refusals> single = read({{LoanField::points, "1"}}, {Arithmetic::single, true});
  ASSERT_FALSE(single.ok());
  EXPECT_EQ(single.error().front().text("--"),
            "--points 1: the cost of credit is computed in exact arithmetic, not --arithmetic single");
}

}  // namespace
}  // namespace qx
