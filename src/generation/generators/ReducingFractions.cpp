// Reducing fractions: each problem shows a fraction multiplied up by 2 to 21, followed by "=", four to a
// band; the answer key gives the fraction in lowest terms, as a mixed number when it is improper, and its
// working: the greatest common factor, both numbers divided by it, the mixed number.

#include "generation/Composition.h"
#include "generation/FractionDraws.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"

#include <algorithm>

namespace tw {

void generateReducingFractions(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;

    canvas.clearLowered();
    canvas.width = 75;
    canvas.spacing = 15;
    // Every band puts its "=" signs on the same cells, so their lowered flags stay from band to band.
    BandLayout bands(context, {.firstColumn = 2, .perBand = 4, .bandRows = 4, .keepsLowered = true});

    const ReducingDraw draws(s);

    for (int i = 1; i <= s.questionCount; ++i) {
        context.random.reseedFromClock();
        const ReducingDraw::Problem problem = draws.draw(context.random);
        const std::int64_t m = problem.multiplier;
        const std::int64_t n = problem.numerator;
        const std::int64_t d = problem.denominator;

        const int row = canvas.row;
        int c = canvas.column;
        // A label of three digits would touch the bar, which starts the problem: it starts further left.
        const int shift = bands.placeLabel(i, u")   ", 2);
        c += 5 + shift;
        const QString shownNumerator = digits(n * m);
        const QString shownDenominator = digits(d * m);
        const int barEnd = c + int(shownNumerator.size()) + 1;
        canvas.putText(row, c, QLatin1Char('_') + shownNumerator + QLatin1Char('_'));
        canvas.setUnderlined(row, c, int(shownNumerator.size()) + 2);
        // The bar stays whole: " =" follows it (a column further right after a numerator of 100), and no
        // "=" an earlier band put on the same cells lowers a cell of it.
        for (int k = c; k <= barEnd; ++k)
            canvas.lowered[std::size_t(row)][std::size_t(k)] = false;
        const int equals = std::max(c + 4, barEnd + 1);
        canvas.putText(row, equals, u" =");
        canvas.setLowered(row, equals, 2);
        // Right-aligned under the numerator's last digit.
        canvas.putText(row + 1, c + int(shownNumerator.size()) - int(shownDenominator.size()) + 1,
                       shownDenominator);
        bands.wrote(equals + 1);
        canvas.column = c + canvas.spacing - shift;

        KeyAnswer answer{numberText(i) + QLatin1String(")  "), fractionAnswer(n, d)};
        answer.value = worked::Rational(n, d);
        if (context.showsWorking())
            worked::addLowestTermsSteps(answer.working, n * m, d * m);
        context.answer(answer);

        bands.endProblem();
    }
    bands.finish();
}

} // namespace tw
