#pragma once

#include "ActivitySettings.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace tw {

class Random;

// The stacked-fraction worksheets draw their numbers and redraw until a problem meets the activity's rules.
// Each redraw is a fresh draw of every value, so the problem that comes out is uniformly distributed over
// all the draws the rules accept. The classes here enumerate that accepted set once per worksheet and draw
// from it directly: the same distribution, a fixed cost per problem, and no loop that could run without
// end. An empty set is what "these settings admit no problem" means, so the feasibility checks below
// build the very same sets.

// The whole numbers randomFrom(low, high) gives: low to high - 1, or low alone when high <= low + 1.
struct DrawRange {
    std::int64_t first = 0;
    std::int64_t last = -1; // inclusive; last < first means empty

    static DrawRange of(double low, double high);
    std::int64_t size() const { return last < first ? 0 : last - first + 1; }
    // The part of the range at or above `low` and at or below `high`.
    DrawRange clamped(std::int64_t low, std::int64_t high) const;
};

// A range as the teacher typed it on the range screen, for messages: "1 through 2 (the maximum itself is not
// used)", or "5 through 5", which gives 5. The screens do not say that the maximum is never drawn; a message
// that names the values drawn ("1 to 1") would describe a range the teacher never typed.
QString typedRange(double low, double high);

// A uniform index below count (count >= 1) from two randomUnit draws: 48 random bits, enough for the
// largest accepted sets without favouring any entry.
std::int64_t uniformIndex(Random &random, std::int64_t count);

// Reducing fractions: a multiplier m from 2 to 21 and a fraction n/d from the ranges, reduced to lowest
// terms, such that the shown fraction (n m)/(d m) stays within numeratorMax and denominatorMax, and n <= d
// unless improper fractions are allowed. Numerators start at the activity's lowest drawn numerator (1).
class ReducingDraw {
public:
    struct Problem {
        std::int64_t multiplier;
        std::int64_t numerator; // the answer, in lowest terms
        std::int64_t denominator;
    };

    explicit ReducingDraw(const ActivitySettings &settings, bool allowImproper);
    explicit ReducingDraw(const ActivitySettings &settings)
        : ReducingDraw(settings, settings.includeImproper)
    {
    }

    bool empty() const { return m_total == 0; }
    std::int64_t size() const { return m_total; }
    Problem at(std::int64_t index) const;
    // The different problems: fractions n/d of the ranges that reduce alike are drawn as often as they
    // come, but show the same problems.
    std::int64_t problems() const { return m_problems; }
    Problem draw(Random &random) const;

private:
    struct Entry {
        std::int64_t numerator; // reduced
        std::int64_t denominator;
        std::int64_t multipliers; // how many multipliers fit: 2 to multipliers + 1
        std::int64_t cumulative;  // sum of `multipliers` up to and including this entry
    };
    std::vector<Entry> m_entries;
    std::int64_t m_total = 0;
    std::int64_t m_problems = 0;
};

// Two fractions a/b and e/f from the ranges, for the operations and comparison worksheets.
class FractionPairDraw {
public:
    struct Rules {
        bool properOnly = false;       // a < b and e < f
        bool sameDenominators = false; // f = b; otherwise f != b
        std::int64_t lcmBelow = 0;     // lcm(b, f) must be below this; 0 for no limit
        bool secondNotLarger = false;  // e/f <= a/b (subtraction)
        bool secondNonZero = false;    // e != 0 (a divisor of zero)
    };
    struct Pair {
        std::int64_t a, b, e, f;
    };

    FractionPairDraw(DrawRange numerators, DrawRange denominators, const Rules &rules);

    bool empty() const { return m_total == 0; }
    // How many pairs the rules accept, and the pair of each index below that: a check walks them.
    std::int64_t size() const { return m_total; }
    Pair at(std::int64_t index) const;
    Pair draw(Random &random) const;

private:
    DrawRange firstNumerators(std::int64_t b) const;
    DrawRange secondNumerators(std::int64_t f) const;
    // How many e of `second` make e/f <= a/b.
    static std::int64_t notLargerCount(std::int64_t a, std::int64_t b, std::int64_t f, DrawRange second);

    struct Entry {
        std::int64_t b;
        std::int64_t f;
        std::int64_t cumulative; // accepted (a, e) combinations up to and including this pair
    };
    DrawRange m_numerators;
    Rules m_rules;
    std::vector<Entry> m_entries;
    std::int64_t m_total = 0;
};

// The rules the fraction-pair activities draw with.
FractionPairDraw::Rules operationRules(const ActivitySettings &settings, int operation);
FractionPairDraw::Rules comparisonRules(const ActivitySettings &settings);

// The operations a fraction-operations worksheet can show: the enabled ones when each problem draws its
// own, otherwise `operation` alone. Codes outside 1 to 4 are left out.
std::vector<int> worksheetOperations(const ActivitySettings &settings);

// Whether an operations problem takes these whole parts (each from 1 to the highest denominator, see
// drawWholeNumber): division keeps whole quotients of them, subtraction a first one at least as large.
bool wholeNumbersFit(int operation, std::int64_t first, std::int64_t second);

// How many different problems a worksheet of the operations or the comparison can show: every operation
// it draws, its pairs of fractions and, with whole numbers, the pairs of whole parts that fit.
std::int64_t fractionOperationProblems(const ActivitySettings &settings);
std::int64_t comparisonProblems(const ActivitySettings &settings);

// Feasibility of the three stacked-fraction activities: nothing when a whole worksheet can be drawn,
// otherwise what the teacher should change.
std::optional<QString> checkReducingFractions(const ActivitySettings &settings);
std::optional<QString> checkFractionOperations(const ActivitySettings &settings);
std::optional<QString> checkGreaterLessThan(const ActivitySettings &settings);

} // namespace tw
