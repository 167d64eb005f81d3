#pragma once

#include "generation/ActivitySettings.h"
#include "generation/AnswerKey.h"

#include <QString>

#include <cstdint>
#include <tuple>
#include <vector>

namespace tw {

class Random;

// The fill-in and value-matching worksheets both pair a base fraction u/v with an equal fraction
// (u·k)/(v·k). These are the rules of that draw, shared by the two generators and by the feasibility check.

struct EquivalentFraction {
    std::int64_t numerator = 0;   // u
    std::int64_t denominator = 0; // v
    std::int64_t multiplier = 0;  // k
};

// Base numbers come from the lower half of their range: low + floor(r · (high − low) / 2).
std::int64_t drawFromLowerHalf(Random &random, double low, double high);
// Every value drawFromLowerHalf can give, in increasing order.
std::vector<std::int64_t> lowerHalfValues(double low, double high);

// The multiplier is numeratorMin + floor(10 r). A multiplier of 0 would make the partner 0/0 and one of 1
// would repeat the base fraction, so with either the pair is drawn again, as when the partner is too large.
std::int64_t drawMultiplier(Random &random, const ActivitySettings &settings);
// The smallest multiplier ever used: max(2, numeratorMin).
std::int64_t lowestMultiplier(const ActivitySettings &settings);

// Whether k makes an acceptable partner of u/v: k is at least 2, and the scaled numbers stay within the
// maxima (one more than each maximum is allowed).
bool partnerFits(const ActivitySettings &settings, std::int64_t u, std::int64_t v, std::int64_t k);

// Without whole numbers (and improper fractions) a base fraction is proper or equal to 1.
bool baseShapeAllowed(const ActivitySettings &settings, std::int64_t u, std::int64_t v);

// Draws questionCount base fractions of pairwise different value, none with numerator 0, each with a
// multiplier whose partner fits. Settings that admit no such worksheet are a GenerationError carrying the
// feasibility message; the draws are bounded besides.
std::vector<EquivalentFraction> drawEquivalentFractions(const ActivitySettings &settings, Random &random);

// A drawn fraction and its partner as the worksheet's own pair type, whose drawnFields() ties the fields
// that take the value u/v, u, v, u·k and v·k.
template <typename Pair> Pair scaledPair(const EquivalentFraction &f)
{
    Pair pair;
    pair.drawnFields() =
        std::tuple(double(f.numerator) / double(f.denominator), f.numerator, std::int32_t(f.denominator),
                   f.numerator * f.multiplier, std::int32_t(f.denominator * f.multiplier));
    return pair;
}

template <typename Pair> std::vector<Pair> drawScaledPairs(const ActivitySettings &settings, Random &random)
{
    std::vector<Pair> pairs;
    for (const EquivalentFraction &f : drawEquivalentFractions(settings, random))
        pairs.push_back(scaledPair<Pair>(f));
    return pairs;
}

// Only the base fraction is written as a mixed number; its partner stays improper. With whole numbers
// chosen and numerator >= denominator, the numerator becomes the remainder and the whole number is
// returned; otherwise 0.
std::int64_t splitOffWhole(const ActivitySettings &settings, std::int64_t &numerator,
                           std::int64_t denominator);

// How a fraction, as the sheet shows it (whole > 0: a mixed number, or a whole number when the numerator
// is 0), equals its partner (uk)/(vk): the improper fraction first, then numerator and denominator times k.
worked::Working scalingWorking(std::int64_t whole, std::int64_t numerator, std::int64_t denominator,
                               std::int64_t partnerNumerator, std::int64_t partnerDenominator);

// A line of the answer key of the pair worksheets: 30 blanks, problem index + 1, ")  ", the answer.
KeyAnswer pairAnswer(std::size_t index, const QString &answer);

} // namespace tw
