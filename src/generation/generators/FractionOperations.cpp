// Fraction operations: two fractions or mixed numbers joined by +, -, x or the division sign and followed
// by "=", stacked, three (or two) to a band; the answer key gives each result in lowest terms, and its
// working: improper fractions, the common denominator and the renamed fractions (adding and subtracting),
// multiplying across (by the reciprocal, dividing), lowest terms and the mixed number.

#include "generation/Composition.h"
#include "generation/DrawLimit.h"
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

// The steps from w1 a/b (op) w2 e/f to the answer X/Y the key gives.
worked::Working operationWorking(int op, std::int64_t w1, const FractionPairDraw::Pair &p, std::int64_t w2,
                                 std::int64_t x, std::int64_t y)
{
    using namespace worked;
    Working working;
    addImproperSteps(working, {{w1, p.a, p.b}, {w2, p.e, p.f}});
    const std::int64_t first = p.a + p.b * w1;
    const std::int64_t second = p.e + p.f * w2;
    switch (op) {
    case Add:
    case Subtract: {
        const Renamed renamed = addCommonDenominatorSteps(working, first, p.b, second, p.f);
        const std::int64_t l = renamed.denominator;
        const Term a = Term::fraction(renamed.first, l);
        const Term b = Term::fraction(renamed.second, l);
        const bool adding = op == Add;
        working.add(Rule::Combine)
            .words(adding ? QStringLiteral("Sum:") : QStringLiteral("Difference:"))
            .chain(Chain(adding ? a + b : a - b)
                       .equals(Term::fraction(adding ? Term(renamed.first) + renamed.second
                                                     : Term(renamed.first) - renamed.second,
                                              l))
                       .equals(Term::fraction(x, y)));
        break;
    }
    case Multiply:
        working.add(Rule::MultiplyAcross)
            .words(QStringLiteral("Multiplied across:"))
            .chain(Chain(Term::fraction(first, p.b) * Term::fraction(second, p.f))
                       .equals(Term::fraction(Term(first) * second, Term(p.b) * p.f))
                       .equals(Term::fraction(x, y)));
        break;
    default:
        working.add(Rule::Reciprocal)
            .words(QStringLiteral("Times the reciprocal:"))
            .chain(Chain(Term::quotient(Term::fraction(first, p.b), Term::fraction(second, p.f)))
                       .equals(Term::fraction(first, p.b) * Term::fraction(p.f, second))
                       .equals(Term::fraction(Term(first) * p.f, Term(p.b) * second))
                       .equals(Term::fraction(x, y)));
        break;
    }
    addLowestTermsSteps(working, x, y);
    return working;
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

    for (int i = 1; i <= s.questionCount; ++i) {
        std::int64_t w1 = 0;
        std::int64_t w2 = 0;
        random.reseedFromClock();

        int op = s.operation;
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
            for (;;) {
                limit.count();
                w1 = drawWholeNumber(s, random);
                w2 = drawWholeNumber(s, random);
                // Division keeps whole quotients of the whole parts; subtraction keeps the result positive.
                if (op == Divide && (w2 > w1 || w1 % w2 != 0))
                    continue;
                if (op == Subtract && w2 > w1)
                    continue;
                break;
            }
        }

        auto &draw = draws[op];
        if (!draw)
            draw.emplace(numerators, denominators, operationRules(s, op));
        const FractionPairDraw::Pair p = draw->draw(random);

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
                answer.working = operationWorking(op, w1, p, w2, X, Y);
        }
        context.answer(answer);
    }
    bands.finish();
}

} // namespace tw
