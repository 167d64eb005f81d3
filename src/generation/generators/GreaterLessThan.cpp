// Greater/less than: pairs of fractions or mixed numbers side by side, three (or two) to a band, no pair
// twice; the answer key names the relation and shows both values over their least common denominator, and
// its working: the whole parts first, then both fractions renamed to the least common denominator, the
// numerators compared.

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"
#include "generators/StackedParts.h"

#include <algorithm>
#include <cmath>

namespace tw {

namespace {

worked::Term operand(std::int64_t whole, std::int64_t numerator, std::int64_t denominator)
{
    using worked::Term;
    return whole > 0 ? Term::mixed(whole, numerator, denominator) : Term::fraction(numerator, denominator);
}

// How w1 a/b compares with w2 e/f, as it is worked out by hand.
worked::Working comparisonWorking(std::int64_t w1, const FractionPairDraw::Pair &p, std::int64_t w2)
{
    using namespace worked;
    Working working;
    const Term left = operand(w1, p.a, p.b);
    const Term right = operand(w2, p.e, p.f);
    const Relation sign = relationOf(left.value(), right.value());
    const auto conclude = [&](Step &step) {
        step.words(QStringLiteral(", so")).chain(Chain(left).then(sign, right));
    };

    std::int64_t a = p.a + p.b * w1;
    std::int64_t e = p.e + p.f * w2;
    // With proper fraction parts the larger whole part decides; equal ones leave the fraction parts.
    if ((w1 > 0 || w2 > 0) && p.a < p.b && p.e < p.f) {
        Step &wholes = working.add(Rule::CompareWholes)
                           .words(QStringLiteral("Whole parts:"))
                           .chain(Chain(w1).then(relationOf(w1, w2), w2));
        if (w1 != w2) {
            conclude(wholes);
            return working;
        }
        wholes.words(QStringLiteral(", so compare the fractions"));
        a = p.a;
        e = p.e;
    } else {
        addImproperSteps(working, {{w1, p.a, p.b}, {w2, p.e, p.f}});
    }
    const Renamed renamed = addCommonDenominatorSteps(working, a, p.b, e, p.f);
    Step &numerators =
        working.add(Rule::CompareNumerators)
            .words(p.b == p.f ? QStringLiteral("Same denominator, numerators:")
                              : QStringLiteral("Numerators:"))
            .chain(Chain(renamed.first).then(relationOf(renamed.first, renamed.second), renamed.second));
    conclude(numerators);
    return working;
}

} // namespace

void generateGreaterLessThan(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    // Wide pairs (three digits, mixed numbers) on any level of the sheet take two to a band on every level.
    const QList<ActivitySettings> levels = context.layoutSettings();
    const bool wide = std::any_of(levels.begin(), levels.end(), [](const ActivitySettings &level) {
        return level.denominatorMax > 99 || level.numeratorMax > 99 || level.includeWholeNumbers;
    });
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
        KeyAnswer answer{numberText(i) + QLatin1String(")  "),
                         relation + digits(second) + over + QLatin1Char(')')};
        answer.after = QStringLiteral("\n");
        if (context.showsWorking())
            answer.working = comparisonWorking(w1, p, w2);
        context.answer(answer);
    }
    bands.finish();
}

} // namespace tw
