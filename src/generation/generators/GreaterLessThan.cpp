// Greater/less than: pairs of fractions or mixed numbers side by side, three (or two) to a band, no pair
// twice; the answer key names the relation and shows both values over their least common denominator.

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"
#include "generators/StackedParts.h"

#include <cmath>

namespace tw {

void generateGreaterLessThan(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    const bool wide = s.denominatorMax > 99 || s.numeratorMax > 99 || s.includeWholeNumbers;
    canvas.width = 75;
    canvas.spacing = wide ? 20 : 12;
    BandLayout bands(context, {.firstColumn = 2, .perBand = wide ? 2 : 3, .bandRows = 4});

    const FractionPairDraw draws(DrawRange::of(s.numeratorMin, s.numeratorMax),
                                 DrawRange::of(s.denominatorMin, s.denominatorMax), comparisonRules(s));

    DrawnProblems drawn;

    for (int i = 1; i <= s.questionCount; ++i) {
        std::int64_t w1 = 0;
        std::int64_t w2 = 0;
        FractionPairDraw::Pair p{};
        random.reseedFromClock();
        DrawLimit limit;
        do {
            limit.count();
            if (s.includeWholeNumbers) {
                // Never compared: the fractions decide what the student has to work out.
                w1 = drawWholeNumber(s, random);
                w2 = drawWholeNumber(s, random);
            }
            p = draws.draw(random);
        } while (!drawn.addIfNew({w1, w2, p.a, p.b, p.e, p.f}));

        const int row = canvas.row;
        const int shift = bands.placeLabel(i, u")  ", 3);
        canvas.column += 5 + shift;
        const QString a = digits(p.a);
        const QString e = digits(p.e);
        placeFraction(canvas, row, canvas.column, w1, a, digits(p.b), u"  ");
        canvas.column += 6 + int(digits(w1).size()) + int(a.size());
        placeFraction(canvas, row, canvas.column, w2, e, digits(p.f), u"  ");
        bands.wrote(canvas.column + leadLength(w2) + int(e.size()) + 3);
        canvas.column += canvas.spacing - shift;
        bands.endProblem();

        const std::int64_t P = p.a + p.b * w1;
        const std::int64_t Q = p.e + p.f * w2;
        const std::int64_t L = lcm(p.b, p.f);
        const std::int64_t first = L / p.b * P;
        const std::int64_t second = L / p.f * Q;
        const QString over = QLatin1Char('/') + digits(L);
        QString relation;
        if (first > second)
            relation = QStringLiteral("Greater Than (") + digits(first) + over + QLatin1String(" > ");
        else if (first < second)
            relation = QStringLiteral("Less Than (") + digits(first) + over + QLatin1String(" < ");
        else
            relation = QStringLiteral("Equals (") + digits(first) + over + QLatin1String(" = ");
        context.answer(QLatin1String("\n\n") + numberText(i) + QLatin1String(")  ") + relation +
                       digits(second) + over + QLatin1String(")\n"));
    }
    bands.finish();
}

} // namespace tw
