#pragma once

#include "generation/ActivitySettings.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <vector>

namespace tw {

class Random;
struct GenerationContext;

// One problem of the fill-in worksheet: a fraction, "=", and the same fraction scaled up with one of its
// numbers left blank.
struct FillInPair {
    double baseValue = 0;
    std::int64_t firstNumerator = 0; // the remainder once a whole number is split off
    std::int32_t firstDenominator = 0;
    std::int64_t secondNumerator = 0;
    std::int32_t secondDenominator = 0;
    bool numeratorHidden = false; // otherwise the denominator is the blank
    QString hiddenAnswer;

    auto drawnFields()
    {
        return std::tie(baseValue, firstNumerator, firstDenominator, secondNumerator, secondDenominator);
    }
};

// The three passes of generateFractionFillIn, apart so that each can be checked on its own.
// Pass 1: the pairs, of pairwise different value.
std::vector<FillInPair> drawFillInPairs(const ActivitySettings &settings, Random &random);
// The draws of pass 2: which number of each second fraction is the blank.
void chooseHiddenNumbers(std::vector<FillInPair> &pairs, Random &random);
// Pass 2 on the canvas, three pairs to a band, and pass 3: the answer key lines.
void writeFillInPairs(GenerationContext &context, std::vector<FillInPair> &pairs);

} // namespace tw
