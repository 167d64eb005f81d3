// Greatest common factor and least common multiple worksheets: a numbered blank and a pair of whole
// numbers per problem, three problems to a band, no pair twice.

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/Feasibility.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"

namespace tw {

namespace {

enum class PairKind { CommonFactor, CommonMultiple };

constexpr int ProblemWidth = 25;

void generatePairs(GenerationContext &context, PairKind kind)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;

    canvas.width = 85;
    BandLayout bands(context, {.firstColumn = 2, .perBand = 3, .bandRows = 2});
    const bool factor = kind == PairKind::CommonFactor;
    // A pair of equal numbers asks little: such pairs come only once every other pair is on the sheet.
    const std::int64_t unequalPairs = factor ? commonFactorPairs(s, false) : commonMultiplePairs(s, false);
    DrawnProblems drawn;
    std::int64_t unequalDrawn = 0;

    for (int i = 1; i <= s.questionCount; ++i) {
        random.reseedFromClock();

        std::int64_t a = 0;
        std::int64_t b = 0;
        std::int64_t answer = 0;
        DrawLimit limit;
        for (;;) {
            limit.count();
            a = random.randomFrom(s.numeratorMin, s.numeratorMax);
            b = random.randomFrom(s.numeratorMin, s.numeratorMax);
            if (factor ? gcd(double(a), double(b)) == 1 : a == 0 || b == 0) // a multiple of 0 is no question
                continue;
            if (a == b && unequalDrawn < unequalPairs)
                continue;
            if (drawn.addIfNew({std::min(a, b), std::max(a, b)}))
                break;
        }
        unequalDrawn += a != b ? 1 : 0;
        answer = factor ? gcd(double(a), double(b)) : lcm(a, b);

        context.answer(QLatin1Char('\n') + numberText(i) +
                       (factor ? QLatin1String(")  Greatest Common Factor= ")
                               : QLatin1String(")  Least Common Multiple= ")) +
                       numberText(answer));

        // The label, the blank and a column of space, then the pair; the next problem starts 25 columns on
        // whatever the label's length.
        const int start = canvas.column;
        const QString label = digits(i) + QLatin1String(")  _____ ");
        canvas.putText(canvas.row, start + 1, label);
        canvas.putText(canvas.row, start + 1 + int(label.size()),
                       digits(a) + QLatin1String(" and ") + digits(b));
        canvas.column = start + ProblemWidth;
        bands.endProblem();
    }
    bands.finish();
}

} // namespace

void generateGreatestCommonFactor(GenerationContext &context)
{
    generatePairs(context, PairKind::CommonFactor);
}

void generateLeastCommonMultiple(GenerationContext &context)
{
    generatePairs(context, PairKind::CommonMultiple);
}

} // namespace tw
