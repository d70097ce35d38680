#pragma once

#include "credit/credit_terms.h"
#include "loan/loan_fields.h"
#include "loan/refusal.h"
#include "schedule/loan_terms.h"
#include "status/result.h"

namespace qx {

// The cost of credit's answers (closing-date to disclosed-finance-charge),
// read as people write them and checked against the loan they go with.
// Pure; callable from any thread.

// The terms, or every refusal at its field. `loan` holds the loan's own
// answers, taken (amount, rate, first payment); `loanRefused` when they
// were not, and then only each answer's own form is checked.
Result<CreditTerms, Refusals> readCreditTerms(const LoanAnswers& answers, const LoanTerms& loan, bool loanRefused);

// The terms of a loan none of whose answers was given: a closing a month
// before the first payment, no points, no fees.
CreditTerms defaultCreditTerms(const LoanTerms& loan);

// The first payment's day: the 1st of its month.
CalendarDate firstPaymentDate(const LoanTerms& loan);

}  // namespace qx
