// Fraction operations: two fractions or mixed numbers joined by +, -, x or the division sign and followed
// by "=", stacked, three (or two) to a band, no problem twice; the answer key gives each result in lowest
// terms, and its working: improper fractions, the common denominator and the renamed fractions (adding and
// subtracting), multiplying across (by the reciprocal, dividing), lowest terms and the mixed number.

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/Generators.h"
#include "generators/StackedParts.h"

#include <array>
#include <cmath>
#include <optional>

namespace tw {

namespace {

QString operatorText(int operation)
{
    switch (operation) {
    case Add:
        return QStringLiteral("+");
    case Subtract:
        return QStringLiteral("-");
    case Multiply:
        return QStringLiteral("x");
    default:
        return QStringLiteral("\u00F7");
    }
}

} // namespace

void generateFractionOperations(GenerationContext &context)
{
    ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    const bool threeDigits = s.denominatorMax > 99 || s.numeratorMax > 99;
    canvas.width = 85;
    canvas.spacing = 4 + (s.includeImproper ? 2 : 0) + (threeDigits ? 1 : 0);
    const int perBand = threeDigits && s.includeImproper ? 2 : 3;
    BandLayout bands(context, {.firstColumn = 1, .perBand = perBand, .bandRows = 4});

    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax);
    std::array<std::optional<FractionPairDraw>, Divide + 1> draws; // by operation, built when first needed

    DrawnProblems drawn;

    for (int i = 1; i <= s.questionCount; ++i) {
        std::int64_t w1 = 0;
        std::int64_t w2 = 0;
        int op = s.operation;
        FractionPairDraw::Pair p{};
        random.reseedFromClock();
        DrawLimit repeats;
        do {
            repeats.count();
            op = s.operation;
            if (s.bothOperations) {
                DrawLimit limit;
                do {
                    limit.count();
                    op = 1 + static_cast<int>(std::floor(4 * random.randomUnit()));
                } while (!s.enabledOperations[op]);
                s.operation = std::int16_t(op);
            }
            if (op < Add || op > Divide)
                throw GenerationError("no operation chosen for the fraction operations");

            if (s.includeWholeNumbers) {
                DrawLimit limit;
                do {
                    limit.count();
                    w1 = drawWholeNumber(s, random);
                    w2 = drawWholeNumber(s, random);
                } while (!wholeNumbersFit(op, w1, w2));
            }

            auto &draw = draws[op];
            if (!draw)
                draw.emplace(numerators, denominators, operationRules(s, op));
            p = draw->draw(random);
        } while (!drawn.addIfNew({op, w1, w2, p.a, p.b, p.e, p.f}));

        // Layout.
        const int row = canvas.row;
        // A whole number takes the problem's first cell, which a label of two digits would touch ("10)1"):
        // such a label starts a column further left, as longer labels do.
        const int labelRoom = w1 > 0 ? 1 : 2;
        const int shift = bands.placeLabel(i, u")  ", labelRoom);
        canvas.column += 4 + shift;
        const QString a = digits(p.a);
        const QString e = digits(p.e);
        placeFraction(canvas, row, canvas.column, w1, a, digits(p.b), QLatin1Char(' ') + operatorText(op));
        canvas.column += canvas.spacing + leadLength(w1) + int(a.size());
        // The smallest spacing leaves no blank after the operator; a whole number there would read as a
        // signed number ("+6 3/7"), so the second operand moves one column right.
        const int afterOperator = canvas.spacing - 4;
        const int apart = w2 > 0 && afterOperator < 1 ? 1 - afterOperator : 0;
        canvas.column += apart;
        placeFraction(canvas, row, canvas.column, w2, e, digits(p.f), u"  =");
        bands.wrote(canvas.column + leadLength(w2) + int(e.size()) + 3);
        canvas.column += (perBand == 3 ? 15 : 20) - shift - apart;
        bands.endProblem();

        // Solution.
        const std::int64_t P = p.a + p.b * w1;
        const std::int64_t Q = p.e + p.f * w2;
        std::int64_t X = 0;
        std::int64_t Y = 0;
        switch (op) {
        case Add: {
            const std::int64_t L = lcm(p.b, p.f);
            X = L / p.b * P + L / p.f * Q;
            Y = L;
            break;
        }
        case Subtract: {
            const std::int64_t L = lcm(p.b, p.f);
            X = std::abs(L / p.b * P - L / p.f * Q);
            Y = std::abs(L);
            break;
        }
        case Multiply:
            X = P * Q;
            Y = p.b * p.f;
            break;
        default:
            X = P * p.f;
            Y = p.b * Q;
            break;
        }

        const bool zero = X == 0 || Y == 0;
        KeyAnswer answer{numberText(i) + QLatin1String(")  "),
                         zero ? AnswerText(QStringLiteral("0")) : fractionAnswer(X, Y)};
        if (Y != 0) {
            answer.value = worked::Rational(X, Y);
            if (context.showsWorking())
                answer.working = worked::operationWorking(op, {w1, p.a, p.b}, {w2, p.e, p.f}, X, Y);
        }
        context.answer(answer);
    }
    bands.finish();
}

} // namespace tw
