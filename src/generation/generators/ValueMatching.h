#pragma once

#include "generation/ActivitySettings.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <vector>

namespace tw {

class Random;
struct GenerationContext;

// One problem of the value-matching worksheet: its fraction on the left and the equal fraction, written
// with other numbers, somewhere in the right column.
struct MatchingPair {
    double pairValue = 0;
    std::int64_t leftNumerator = 0; // the remainder once a whole number is split off
    std::int32_t leftDenominator = 0;
    std::int64_t rightNumerator = 0;
    std::int32_t rightDenominator = 0;
    QString rightLine; // the line that carries the right fraction, as digits; empty until laid out

    auto drawnFields()
    {
        return std::tie(pairValue, leftNumerator, leftDenominator, rightNumerator, rightDenominator);
    }
};

// The three passes of generateValueMatching, apart so that each can be checked on its own.
// Pass 1: the pairs, of pairwise different value.
std::vector<MatchingPair> drawMatchingPairs(const ActivitySettings &settings, Random &random);
// The draws of pass 2: for each line 1 … count, the index of the entry whose right fraction it carries.
std::vector<int> drawRightColumn(int count, Random &random);
// Pass 2 on the canvas, one line per band, and pass 3: the answer key lines.
void writeMatchingLines(GenerationContext &context, std::vector<MatchingPair> &pairs,
                        const std::vector<int> &rightColumn);

} // namespace tw
