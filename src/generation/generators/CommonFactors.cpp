// Greatest common factor and least common multiple worksheets: a numbered blank and a pair of whole
// numbers per problem, three problems to a band.

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"

namespace tw {

namespace {

enum class PairKind { CommonFactor, CommonMultiple };

void generatePairs(GenerationContext &context, PairKind kind)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;

    canvas.width = 85;
    canvas.spacing = 15;
    BandLayout bands(context, {.firstColumn = 2, .perBand = 3, .bandRows = 2});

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
            if (kind == PairKind::CommonFactor) {
                answer = gcd(double(a), double(b));
                if (answer != 1)
                    break;
            } else if (a != 0 && b != 0) { // a multiple of 0 is no question for a student
                answer = lcm(a, b);
                break;
            }
        }

        context.answer(QLatin1Char('\n') + numberText(i) +
                       (kind == PairKind::CommonFactor ? QLatin1String(")  Greatest Common Factor= ")
                                                       : QLatin1String(")  Least Common Multiple= ")) +
                       numberText(answer));

        int c = canvas.column;
        const QString label = digits(i);
        canvas.putText(canvas.row, c + 1, label + QLatin1String(")  _____ "));
        // The pair starts 10 columns in, over the label's last cell. Labels of three digits and more would
        // eat further into the blank; they push the pair right so that four underscores always remain.
        c += 10 + std::max<int>(0, int(label.size()) - 2);
        canvas.putText(canvas.row, c, digits(a) + QLatin1String(" and ") + digits(b));
        canvas.column = c + canvas.spacing - std::max<int>(0, int(label.size()) - 2);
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
