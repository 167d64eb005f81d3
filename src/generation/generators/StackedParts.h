#pragma once

#include <QStringView>

#include <cstdint>

namespace tw {

class ProblemCanvas;
class Random;
struct ActivitySettings;
struct GenerationContext;

// Pieces shared by the generators that draw stacked fractions.

// 1 to denominatorMax, the whole-number part of a mixed number.
std::int64_t drawWholeNumber(const ActivitySettings &s, Random &random);

// The columns placeFractionLine gives the lead of a fraction with whole number `whole`.
int leadLength(std::int64_t whole);

} // namespace tw
