#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "program/runtime.h"

namespace qx {

// Stops the run with a message (libFuzzer keeps the input) when `fault` is set.
void failWhen(bool fault, std::string_view what, std::string_view detail = {});

// "NaN" or "Inf" in `text` that no typed reply holds: a figure that is not
// finite. Nothing when there is none.
std::string_view nonFiniteFigure(std::string_view text, const std::vector<std::string>& replies);

// Runs `program` in process on a checked virtual console, each byte of
// `keys` one key press, until its transfer or until the keys run out; then
// fails on a non-finite figure on the screen or paper, a screen row past
// column 80, or a hand-over to a program the suite does not have.
void runProgramOnKeys(Program program, const uint8_t* keys, size_t size);

}  // namespace qx
