// Fraction operations: two fractions or mixed numbers joined by +, -, x or the division sign and followed
// by "=", stacked, three (or two) to a band, no problem twice; the answer key gives each result in lowest
// terms, and its working: improper fractions, the common denominator and the renamed fractions (adding and
// subtracting), multiplying across (by the reciprocal, dividing), lowest terms and the mixed number.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/ChoiceSheet.h"
#include "generators/Generators.h"
#include "generators/StackedParts.h"

#include <array>
#include <cmath>
#include <optional>

namespace tw {

namespace {

// Draws fraction problems, lays them out in bands and writes their key answers; for multiple
// choice it also supplies the wrong answers and a check made ahead of drawing. drawProblem fills
// an OperationProblem, and the main loop redraws until the problem is new and, where choices are
// wanted, has enough distinct options. resultOf gives the right answer to both the generator and
// checkOperationChoices, so the two judge a problem alike. The functions in
// operationMisconceptions work on the same numbers in the form of a ChoiceProblem. The chosen
// operation is written back into the settings, which later steps read.
QString operatorText(int operation)
{
    // Division is the default, so a value not listed here would print as the division sign;
    // drawProblem refuses operations outside Add to Divide before one gets this far.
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

namespace {

// A drawn problem: its operation, whole parts and fractions.
struct OperationProblem {
    int op = 0;
    // A whole part of 0 means the operand has none; the formulas then need no special case, since
    // a + b * 0 is just a.
    std::int64_t w1 = 0;
    std::int64_t w2 = 0;
    FractionPairDraw::Pair p{};

    // The values are passed by position: operation, then whole part, numerator and denominator of
    // each operand in turn. Reordering them would still compile, because the numbers are plain
    // integers.
    ChoiceProblem numbers() const { return {op, w1, p.a, p.b, w2, p.e, p.f}; }
};

// The result as the key gives it, x/y with y > 0 (0/1 for a result of 0).
Ratio resultOf(const OperationProblem &problem)
{
    // Each operand becomes an improper fraction first: 2 3/4 gives P = 3 + 4 * 2 = 11 over 4.
    const FractionPairDraw::Pair &p = problem.p;
    const std::int64_t P = p.a + p.b * problem.w1;
    const std::int64_t Q = p.e + p.f * problem.w2;
    switch (problem.op) {
    case Add: {
        // The least common denominator is divided before multiplying, which is exact and keeps the
        // numbers small: 1/4 + 1/6 has L = 12 and gives 12/4 * 1 + 12/6 * 1 = 5 over 12.
        const std::int64_t L = lcm(p.b, p.f);
        return {L / p.b * P + L / p.f * Q, L};
    }
    case Subtract: {
        const std::int64_t L = lcm(p.b, p.f);
        // The absolute value keeps the numerator from going negative, whichever operand is larger.
        return {std::abs(L / p.b * P - L / p.f * Q), L};
    }
    case Multiply:
        return {P * Q, p.b * p.f};
    default:
        // Multiplies by the reciprocal, so 1/2 divided by 3/4 gives 1 * 4 over 2 * 3. A second
        // operand of 0 would put 0 in the denominator, so it is caught first and yields 0.
        return Q == 0 ? Ratio(0) : Ratio(P * p.f, p.b * Q);
    }
}

// How the problems are spread over a band: by the widest numbers and improper fractions of any level.
struct Spread {
    // Columns added after the first operand's whole part and numerator to reach the second
    // operand; the operator is written inside them.
    int spacing;
    int perBand;
};

// One spread serves all the levels passed in: a single level with wide numbers or improper
// fractions is enough to widen it for the rest.
Spread spreadFor(const QList<ActivitySettings> &levels)
{
    bool threeDigits = false;
    bool improper = false;
    for (const ActivitySettings &s : levels) {
        threeDigits = threeDigits || s.denominatorMax > 99 || s.numeratorMax > 99;
        improper = improper || s.includeImproper;
    }
    // Starts at 4 columns and adds 2 for improper fractions and 1 for three-digit numbers. A
    // numerator maximum of 120 with improper fractions gives 7 columns, and only that combination
    // drops the band to two problems.
    return {4 + (improper ? 2 : 0) + (threeDigits ? 1 : 0), threeDigits && improper ? 2 : 3};
}

} // namespace

// Sets up the canvas, then for each question draws an acceptable problem, places it, and builds
// its key entry. The canvas column is carried from problem to problem, so each step in the layout
// part depends on the moves before it.
void generateFractionOperations(GenerationContext &context)
{
    // Not const, because drawProblem stores the operation it picks for a mixed sheet in these
    // settings.
    ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    Random &random = context.random;
    const bool multipleChoice = ChoiceSheet::wanted(s);

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    const Spread spread = spreadFor(context.layoutSettings());
    canvas.width = 85;
    canvas.spacing = spread.spacing;
    // Multiple choice puts one problem in a band, whatever the spread says, and so takes the wider
    // column step at the end of the layout.
    const int perBand = multipleChoice ? 1 : spread.perBand;
    BandLayout bands(context, multipleChoice
                                  ? ChoiceSheet::plan(1)
                                  : BandLayout::Plan{.firstColumn = 1, .perBand = perBand, .bandRows = 4});
    std::optional<ChoiceSheet> choices = ChoiceSheet::forSheet(context);

    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax);
    std::array<std::optional<FractionPairDraw>, Divide + 1> draws; // by operation, built when first needed

    // Makes one candidate without checking for repeats; the question loop does that. The operation
    // has to be settled first, because both the whole parts and the fractions are drawn under its
    // rules.
    const auto drawProblem = [&]() {
        OperationProblem problem;
        random.reseedFromClock();

        int op = s.operation;
        if (s.bothOperations) {
            // The loop itself ends only on an enabled operation, so every try is counted.
            DrawLimit limit;
            do {
                limit.count();
                // Maps a unit random number to 1 to 4: 0.6 becomes 2.4, is floored to 2 and gives
                // operation 3.
                op = 1 + static_cast<int>(std::floor(4 * random.randomUnit()));
            } while (!s.enabledOperations[op]);
            // Stored before the rules are built and the options are made, so that code given the
            // settings sees this problem's operation.
            s.operation = std::int16_t(op);
        }
        // Must come before draws is indexed with op, as the array has slots only up to Divide.
        if (op < Add || op > Divide)
            throw GenerationError("no operation chosen for the fraction operations");
        problem.op = op;

        if (s.includeWholeNumbers) {
            DrawLimit limit;
            // Both whole parts are drawn afresh on each try, as the rule concerns the pair and not
            // either number alone.
            for (;;) {
                limit.count();
                problem.w1 = drawWholeNumber(s, random);
                problem.w2 = drawWholeNumber(s, random);
                // Division keeps whole quotients of the whole parts; subtraction keeps the result positive.
                if (wholeNumbersFit(op, problem.w1, problem.w2))
                    break;
            }
        }

        // A reference into the array, so the draw built here is kept and serves later problems of
        // the same operation; the ranges stay the same for the whole sheet.
        auto &draw = draws[op];
        if (!draw)
            draw.emplace(numerators, denominators, operationRules(s, op));
        problem.p = draw->draw(random);
        return problem;
    };

    DrawnProblems drawn;
    for (int i = 1; i <= s.questionCount; ++i) {
        // A problem the sheet has already, or one whose errors give too few different answers (multiple
        // choice), makes way for another.
        OperationProblem problem;
        // Lives outside the loop because the layout and the key use it later. It stays empty on a
        // sheet without choices, which is what the later tests rely on.
        std::optional<OptionSet> options;
        DrawLimit limit;
        for (;;) {
            limit.count();
            problem = drawProblem();
            const FractionPairDraw::Pair &p = problem.p;
            // The repeat test runs before the options are worked out, so no options are built for
            // a problem that would be dropped anyway.
            if (drawn.has({problem.op, problem.w1, problem.w2, p.a, p.b, p.e, p.f}))
                continue;
            // Assigns and tests in one condition: an empty result sends the loop round again, and
            // without a choice sheet the options call is skipped.
            if (choices &&
                !(options = choices->options(problem.numbers(), resultOf(problem), lowestTermsShape)))
                continue;
            // Recorded only once the problem is accepted, so the record holds just what the sheet
            // shows. The key must list the same seven numbers in the same order as the test above.
            drawn.addIfNew({problem.op, problem.w1, problem.w2, p.a, p.b, p.e, p.f});
            break;
        }
        const int op = problem.op;
        const std::int64_t w1 = problem.w1;
        const std::int64_t w2 = problem.w2;
        const FractionPairDraw::Pair &p = problem.p;

        // Layout.
        const int row = canvas.row;
        // A whole number takes the problem's first cell, which a label of two digits would touch ("10)1"):
        // such a label starts a column further left, as longer labels do.
        const int labelRoom = w1 > 0 ? 1 : 2;
        // The shift returned here is added to the column now and taken off again after the second
        // operand.
        const int shift = bands.placeLabel(i, u")  ", labelRoom);
        canvas.column += 4 + shift;
        const QString a = digits(p.a);
        const QString e = digits(p.e);
        placeFraction(canvas, row, canvas.column, w1, a, digits(p.b), QLatin1Char(' ') + operatorText(op));
        // Moves past the whole part and numerator of the first operand, so wider operands push the
        // second one further right.
        canvas.column += canvas.spacing + leadLength(w1) + int(a.size());
        // The smallest spacing leaves no blank after the operator; a whole number there would read as a
        // signed number ("+6 3/7"), so the second operand moves one column right.
        const int afterOperator = canvas.spacing - 4;
        // With spacing 4, afterOperator is 0 and the operand moves 1 column; from spacing 5 on
        // there is already a blank and apart is 0.
        const int apart = w2 > 0 && afterOperator < 1 ? 1 - afterOperator : 0;
        canvas.column += apart;
        placeFraction(canvas, row, canvas.column, w2, e, digits(p.f), u"  =");
        // Reports how far right the problem reaches; the 3 matches the length of the text "  ="
        // after the second fraction.
        bands.wrote(canvas.column + leadLength(w2) + int(e.size()) + 3);
        // Subtracting shift and apart cancels both adjustments, so a long label or an extra blank
        // does not move the next problem. Three to a band leaves 15 columns, fewer leaves 20.
        canvas.column += (perBand == 3 ? 15 : 20) - shift - apart;
        // The options go by the row saved before the layout began, and are placed before the band
        // is told that the problem has ended.
        if (options)
            choices->place(row, *options);
        bands.endProblem();

        // Solution: x/y as the working reaches it, before lowest terms.
        const std::int64_t P = p.a + p.b * w1;
        const std::int64_t Q = p.e + p.f * w2;
        std::int64_t X = 0;
        std::int64_t Y = 0;
        // Same arithmetic as resultOf, but X and Y are kept as separate unreduced integers,
        // because the working has to show them: 1/2 x 2/3 arrives as 2 over 6. A change to either
        // calculation must be made in both.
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

        // Y is 0 when the second operand of a division is 0. The key then reads 0, as in resultOf,
        // and the test below keeps a zero denominator out of the rational value.
        const bool zero = X == 0 || Y == 0;
        KeyAnswer answer{numberText(i) + QLatin1String(")  "),
                         zero ? AnswerText(QStringLiteral("0")) : fractionAnswer(X, Y)};
        if (Y != 0) {
            answer.value = worked::Rational(X, Y);
            if (context.showsWorking())
                answer.working = worked::operationWorking(op, {w1, p.a, p.b}, {w2, p.e, p.f}, X, Y);
        }
        // The entry has to be marked before it is handed to the context below.
        if (options)
            choices->mark(answer, i, *options);
        context.answer(answer);
    }
    bands.finish();
    if (choices)
        choices->finish();
}

// ---- Multiple choice ------------------------------------------------------------------------------

namespace {

using Answer = std::optional<Ratio>;

// The addition errors get the whole parts right and go wrong only in the fractions, so they start
// from this sum.
Ratio wholes(const ChoiceProblem &p)
{
    return Ratio(p.w1 + p.w2);
}

// Counterpart of wholes for the subtraction errors.
Ratio wholeDifference(const ChoiceProblem &p)
{
    return Ratio(p.w1 - p.w2);
}

// The improper numerators of the operands.
std::int64_t firstNumerator(const ChoiceProblem &p)
{
    return p.a + p.b * p.w1;
}

std::int64_t secondNumerator(const ChoiceProblem &p)
{
    return p.e + p.f * p.w2;
}

// Leaving out the whole numbers is an error only if there are some; otherwise it would produce the
// right answer.
bool hasWholes(const ChoiceProblem &p)
{
    return p.w1 > 0 || p.w2 > 0;
}

} // namespace

// Each entry pairs an operation and a description with a function that computes the answer this
// error leads to. A function returns an empty Answer when the error cannot be made on the problem
// or would divide by zero, so callers must expect gaps. Where first() and second() are used, the
// error acts on whole operands rather than on their fraction parts.
QList<Misconception> operationMisconceptions()
{
    // Each is offered on problems of its operation, the errors teachers meet most first.
    return {
        // Addition
        {Add, QStringLiteral("adds the numerators and the denominators"),
         [](const ChoiceProblem &p) -> Answer { return wholes(p) + Ratio(p.a + p.e, p.b + p.f); }},
        {Add, QStringLiteral("adds the numerators and keeps one denominator"),
         [](const ChoiceProblem &p) -> Answer { return wholes(p) + Ratio(p.a + p.e, p.b); }},
        {Add, QStringLiteral("multiplies the denominators but only adds the numerators"),
         [](const ChoiceProblem &p) -> Answer { return wholes(p) + Ratio(p.a + p.e, p.b * p.f); }},
        {Add, QStringLiteral("finds the common denominator but does not change the numerators"),
         [](const ChoiceProblem &p) -> Answer { return wholes(p) + Ratio(p.a + p.e, lcm(p.b, p.f)); }},
        {Add, QStringLiteral("multiplies instead of adding"),
         [](const ChoiceProblem &p) -> Answer { return p.first() * p.second(); }},
        {Add, QStringLiteral("subtracts instead of adding"),
         [](const ChoiceProblem &p) -> Answer {
             // Takes the smaller from the larger, since the operands of an addition come in either
             // order and the answer should not be negative.
             return p.second() < p.first() ? p.first() - p.second() : p.second() - p.first();
         }},
        {Add, QStringLiteral("adds the fractions and leaves out the whole numbers"),
         [](const ChoiceProblem &p) -> Answer {
             if (!hasWholes(p))
                 return {};
             return Ratio(p.a, p.b) + Ratio(p.e, p.f);
         }},
        // Subtraction: the first operand is never the smaller, and neither is its fraction part.
        {Subtract, QStringLiteral("subtracts the numerators and the denominators"),
         [](const ChoiceProblem &p) -> Answer {
             // Equal denominators would subtract to 0 and leave a fraction without a valid
             // denominator.
             if (p.b == p.f)
                 return {};
             // The larger fraction can have the smaller numerator, hence the absolute values: 1/2
             // - 3/7 gives |1 - 3| over |2 - 7|, that is 2/5.
             return wholeDifference(p) + Ratio(std::abs(p.a - p.e), std::abs(p.b - p.f));
         }},
        {Subtract, QStringLiteral("subtracts the numerators and keeps one denominator"),
         [](const ChoiceProblem &p) -> Answer {
             return wholeDifference(p) + Ratio(std::abs(p.a - p.e), p.b);
         }},
        {Subtract, QStringLiteral("multiplies the denominators but only subtracts the numerators"),
         [](const ChoiceProblem &p) -> Answer {
             return wholeDifference(p) + Ratio(std::abs(p.a - p.e), p.b * p.f);
         }},
        {Subtract, QStringLiteral("finds the common denominator but does not change the numerators"),
         [](const ChoiceProblem &p) -> Answer {
             return wholeDifference(p) + Ratio(std::abs(p.a - p.e), lcm(p.b, p.f));
         }},
        {Subtract, QStringLiteral("adds instead of subtracting"),
         [](const ChoiceProblem &p) -> Answer { return p.first() + p.second(); }},
        {Subtract, QStringLiteral("subtracts the fractions and leaves out the whole numbers"),
         [](const ChoiceProblem &p) -> Answer {
             if (!hasWholes(p))
                 return {};
             return Ratio(p.a, p.b) - Ratio(p.e, p.f);
         }},
        {Subtract, QStringLiteral("multiplies instead of subtracting"),
         [](const ChoiceProblem &p) -> Answer { return p.first() * p.second(); }},
        // Multiplication
        {Multiply, QStringLiteral("multiplies the whole numbers and the fractions separately"),
         [](const ChoiceProblem &p) -> Answer {
             // Needs a whole part on both sides. 1 1/2 x 2 1/3 then gives 2 + 1/6 instead of 7/2.
             if (p.w1 == 0 || p.w2 == 0)
                 return {};
             return Ratio(p.w1 * p.w2) + Ratio(p.a, p.b) * Ratio(p.e, p.f);
         }},
        {Multiply, QStringLiteral("finds a common denominator and multiplies only the numerators"),
         [](const ChoiceProblem &p) -> Answer { return p.first() * p.second() * Ratio(lcm(p.b, p.f)); }},
        {Multiply, QStringLiteral("multiplies the numerators and adds the denominators"),
         [](const ChoiceProblem &p) -> Answer {
             // Works from the improper numerators: 1/2 x 3/4 gives 3 over 2 + 4.
             return Ratio(firstNumerator(p) * secondNumerator(p), p.b + p.f);
         }},
        {Multiply, QStringLiteral("cross-multiplies, which divides"),
         [](const ChoiceProblem &p) -> Answer {
             // The quotient does not exist for a second operand of 0.
             if (p.second() == Ratio(0))
                 return {};
             return p.first() / p.second();
         }},
        {Multiply, QStringLiteral("adds instead of multiplying"),
         [](const ChoiceProblem &p) -> Answer { return p.first() + p.second(); }},
        {Multiply, QStringLiteral("adds the numerators and multiplies the denominators"),
         [](const ChoiceProblem &p) -> Answer {
             return Ratio(firstNumerator(p) + secondNumerator(p), p.b * p.f);
         }},
        // Division
        {Divide, QStringLiteral("turns the first fraction upside down instead of the second"),
         [](const ChoiceProblem &p) -> Answer {
             if (p.first() == Ratio(0))
                 return {};
             // Inverting the first operand and multiplying equals second divided by first: 1/2
             // divided by 3/4 gives 3/2 instead of 2/3.
             return p.second() / p.first();
         }},
        {Divide, QStringLiteral("multiplies without turning the second fraction upside down"),
         [](const ChoiceProblem &p) -> Answer { return p.first() * p.second(); }},
        {Divide, QStringLiteral("turns both fractions upside down"),
         [](const ChoiceProblem &p) -> Answer {
             if (p.first() == Ratio(0) || p.second() == Ratio(0))
                 return {};
             // The product of both reciprocals is the reciprocal of the product, so one division
             // is enough; either operand being 0 is ruled out above.
             return Ratio(1) / (p.first() * p.second());
         }},
        {Divide, QStringLiteral("divides the whole numbers and the fractions separately"),
         [](const ChoiceProblem &p) -> Answer {
             // Both partial divisions need a divisor other than 0, and without a first whole part
             // there is nothing to divide separately. 4 1/2 divided by 2 1/4 gives 2 + 2 = 4
             // instead of 2.
             if (p.w1 == 0 || p.w2 == 0 || p.e == 0)
                 return {};
             return Ratio(p.w1, p.w2) + Ratio(p.a, p.b) / Ratio(p.e, p.f);
         }},
        {Divide, QStringLiteral("subtracts instead of dividing"),
         [](const ChoiceProblem &p) -> Answer {
             return p.second() < p.first() ? p.first() - p.second() : p.second() - p.first();
         }},
        {Divide, QStringLiteral("adds instead of dividing"),
         [](const ChoiceProblem &p) -> Answer { return p.first() + p.second(); }},
    };
}

// Returns a message for the user when the settings cannot fill a multiple choice sheet, or nothing
// when they can. It enumerates problems instead of drawing them, using the same rules and the same
// option shape as the generator.
std::optional<QString> checkOperationChoices(const ActivitySettings &s)
{
    // The activity supplies the list of errors; without one there is nothing to check.
    const Activity *activity = activityFor(s);
    if (!activity)
        return std::nullopt;
    const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax);
    const DrawRange denominators = DrawRange::of(s.denominatorMin, s.denominatorMax);
    // The whole parts drawWholeNumber gives; 0 alone without whole numbers.
    const DrawRange wholeParts = s.includeWholeNumbers ? DrawRange{1, s.denominatorMax} : DrawRange{0, 0};
    // Every problem comes once on a sheet: enough of them must offer four options. Walked until that many
    // are found, which comes early unless the ranges hold few problems.
    std::int64_t offering = 0;
    for (const int op : worksheetOperations(s)) {
        const FractionPairDraw draw(numerators, denominators, operationRules(s, op));
        std::int64_t offeringHere = 0;
        // Asks for at least 1 even when earlier operations have filled the sheet, because each
        // operation has to offer something. With 20 questions, 20 found for addition still leave 1
        // to find for the next operation.
        const std::int64_t wanted = std::max<std::int64_t>(1, s.questionCount - offering);
        // All three loops test the count, so the walk stops as soon as enough problems are found.
        for (std::int64_t k = 0; k < draw.size() && offeringHere < wanted; ++k) {
            for (std::int64_t w1 = wholeParts.first; w1 <= wholeParts.last && offeringHere < wanted; ++w1) {
                for (std::int64_t w2 = wholeParts.first; w2 <= wholeParts.last && offeringHere < wanted;
                     ++w2) {
                    // The same filter as in drawProblem, so that pairs the generator would redraw
                    // are not counted.
                    if (s.includeWholeNumbers && !wholeNumbersFit(op, w1, w2))
                        continue;
                    const OperationProblem problem{op, w1, w2, draw.at(k)};
                    if (ChoiceSheet::admitsOptions(activity->misconceptions, problem.numbers(),
                                                   resultOf(problem), lowestTermsShape))
                        ++offeringHere;
                }
            }
        }
        // Fails at once, even if other operations offer plenty: a mixed sheet would keep drawing
        // this operation and rejecting its problems.
        if (offeringHere == 0)
            return QStringLiteral(
                "With these numbers no problem can offer four different answers to choose from: the "
                "known errors give too few answers that differ from the right one. Please widen the "
                "number ranges, or let the students write their answers.");
        offering += offeringHere;
    }
    // Each operation offers something by now, but together they may still have fewer distinct
    // problems than there are questions.
    if (offering < s.questionCount)
        return tooFewChoiceProblems(offering, s.questionCount);
    return std::nullopt;
}

} // namespace tw
