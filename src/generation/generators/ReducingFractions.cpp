// Reducing fractions: each problem shows a fraction multiplied up by 2 to 21, followed by "=", four to a
// band, no fraction twice; the answer key gives the fraction in lowest terms, as a mixed number when it is
// improper, and its working: the greatest common factor, both numbers divided by it, the mixed number.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/DrawnProblems.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/ChoiceSheet.h"
#include "generators/Generators.h"

#include <algorithm>

namespace tw {

namespace {

// The fraction as the sheet shows it, for the errors: multiplied up.
ChoiceProblem reducingProblem(const ReducingDraw::Problem &problem)
{
    ChoiceProblem numbers;
    numbers.a = problem.numerator * problem.multiplier;
    numbers.b = problem.denominator * problem.multiplier;
    return numbers;
}

} // namespace

void generateReducingFractions(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;

    const bool multipleChoice = ChoiceSheet::wanted(s);
    canvas.clearLowered();
    canvas.width = multipleChoice ? 85 : 75;
    canvas.spacing = 15;
    // Every band puts its "=" signs on the same cells, so their lowered flags stay from band to band.
    BandLayout bands(
        context, multipleChoice
                     ? ChoiceSheet::plan(2)
                     : BandLayout::Plan{.firstColumn = 2, .perBand = 4, .bandRows = 4, .keepsLowered = true});
    std::optional<ChoiceSheet> choices = ChoiceSheet::forSheet(context);

    const ReducingDraw draws(s);
    DrawnProblems drawn;

    for (int i = 1; i <= s.questionCount; ++i) {
        context.random.reseedFromClock();
        // A fraction the sheet has already, or one whose errors give too few different answers (multiple
        // choice), makes way for another.
        ReducingDraw::Problem problem = draws.draw(context.random);
        std::optional<OptionSet> options;
        DrawLimit limit;
        while (drawn.has({problem.multiplier, problem.numerator, problem.denominator}) ||
               (choices && !(options = choices->options(reducingProblem(problem),
                                                        Ratio(problem.numerator, problem.denominator),
                                                        lowestTermsShape)))) {
            limit.count();
            context.random.reseedFromClock();
            problem = draws.draw(context.random);
        }
        drawn.addIfNew({problem.multiplier, problem.numerator, problem.denominator});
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
        if (options)
            choices->place(row, *options);

        KeyAnswer answer{numberText(i) + QLatin1String(")  "), fractionAnswer(n, d)};
        answer.value = worked::Rational(n, d);
        if (context.showsWorking())
            worked::addLowestTermsSteps(answer.working, n * m, d * m);
        if (options)
            choices->mark(answer, i, *options);
        context.answer(answer);

        bands.endProblem();
    }
    bands.finish();
    if (choices)
        choices->finish();
}

// ---- Multiple choice ------------------------------------------------------------------------------

namespace {

using Answer = std::optional<Ratio>;

// The common factor a student divides by: the greatest, the one the problem was multiplied up with.
std::int64_t commonFactor(const ChoiceProblem &p)
{
    return gcd(double(p.a), double(p.b));
}

} // namespace

QList<Misconception> reducingMisconceptions()
{
    return {
        {AnyProblem, QStringLiteral("divides only the numerator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.a / commonFactor(p), p.b); }},
        {AnyProblem, QStringLiteral("divides only the denominator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.a, p.b / commonFactor(p)); }},
        {AnyProblem, QStringLiteral("subtracts the common factor instead of dividing by it"),
         [](const ChoiceProblem &p) -> Answer {
             const std::int64_t g = commonFactor(p);
             if (p.b <= g || p.a < g)
                 return {};
             return Ratio(p.a - g, p.b - g);
         }},
        {AnyProblem, QStringLiteral("turns the fraction upside down"),
         [](const ChoiceProblem &p) -> Answer {
             if (p.a == 0)
                 return {};
             return Ratio(p.b, p.a);
         }},
        {AnyProblem, QStringLiteral("crosses out a digit the numerator and the denominator share"),
         [](const ChoiceProblem &p) -> Answer {
             QString top = digits(p.a);
             QString bottom = digits(p.b);
             for (qsizetype k = 0; k < top.size(); ++k) {
                 const qsizetype at = bottom.indexOf(top[k]);
                 if (at < 0)
                     continue;
                 top.remove(k, 1);
                 bottom.remove(at, 1);
                 if (top.isEmpty() || bottom.isEmpty() || bottom.toLongLong() == 0)
                     return {};
                 return Ratio(top.toLongLong(), bottom.toLongLong());
             }
             return {};
         }},
        {AnyProblem, QStringLiteral("subtracts the numerator from the denominator"),
         [](const ChoiceProblem &p) -> Answer {
             if (p.b < p.a)
                 return {};
             return Ratio(p.b - p.a, p.b);
         }},
        {AnyProblem, QStringLiteral("adds the common factor instead of dividing by it"),
         [](const ChoiceProblem &p) -> Answer {
             const std::int64_t g = commonFactor(p);
             return Ratio(p.a + g, p.b + g);
         }},
    };
}

std::optional<QString> checkReducingChoices(const ActivitySettings &s)
{
    const Activity *activity = activityFor(s);
    if (!activity)
        return std::nullopt;
    const ReducingDraw draws(s);
    // Every fraction comes once on a sheet: enough of them must offer four options (fractions of the ranges
    // that reduce alike come more than once in the draws).
    DrawnProblems offering;
    for (std::int64_t k = 0; k < draws.size() && qsizetype(offering.size()) < s.questionCount; ++k) {
        const ReducingDraw::Problem problem = draws.at(k);
        if (ChoiceSheet::admitsOptions(activity->misconceptions, reducingProblem(problem),
                                       Ratio(problem.numerator, problem.denominator), lowestTermsShape))
            offering.addIfNew({problem.multiplier, problem.numerator, problem.denominator});
    }
    if (offering.size() == 0)
        return QStringLiteral(
            "With these numbers no fraction can offer four different answers to choose from: the "
            "known errors give too few answers that differ from the right one. Please widen "
            "the number ranges, or let the students write their answers.");
    if (qsizetype(offering.size()) < s.questionCount)
        return tooFewChoiceProblems(qsizetype(offering.size()), s.questionCount);
    return std::nullopt;
}

} // namespace tw
