#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/offer_comparison.h"
#include "loan/loan_fields.h"
#include "status/result.h"

namespace qx {

// Everything `quorvalex compare` was given, as typed: the answers every
// offer shares (the schedule's options), each --offer, and the output's.
struct CompareOptions {
  LoanAnswers common;
  std::vector<std::string> offers;  // each "label=Bank A,rate=6.5%,points=1"
  std::optional<std::string> format;
  std::optional<std::string> outputPath;
  std::optional<std::string> date;
  bool force = false;
};

// One --offer's text as an offer: NAME=VALUE pairs with commas between,
// NAME a loan field's (rate, points, fees, years, ...) or label. A comma
// that no NAME= follows is the value's own ("fees=1,500"). Or why not.
Result<OfferAnswers, std::string> readOfferText(std::string_view text);

// Reads the offers over the shared answers, compares them and writes the
// comparison. Exit status: 0; 1 for an output that cannot be written; 2
// for a refused option, offer or value, each refusal on a line of its own.
int runCompareCommand(const CompareOptions& options, std::FILE* errors);

// A refusal as the command tells it: "--offer 2: rate 150: must be below
// 100%" for an offer's own answer, the option's line for a shared one.
std::string offerRefusalLine(const OfferRefusal& refusal);

}  // namespace qx
