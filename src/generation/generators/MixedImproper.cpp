// Mixed numbers and improper fractions: each problem shows a mixed number to rewrite as an improper
// fraction (2 3/4 = 11/4) or an improper fraction to rewrite as a mixed number, stacked, three to a band.
// The whole parts come from the first range row, the denominators from the second, the fraction part is
// proper; no problem comes twice on a sheet. Answers keep the denominator unless the teacher asks for
// lowest terms.

#include "generation/Activities.h"
#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/ChoiceSheet.h"
#include "generators/StackedParts.h"

#include <set>
#include <tuple>

namespace tw {

namespace {

// The activity's choices (Activities.cpp) and the values of the first.
constexpr QLatin1StringView Conversion("conversion");
constexpr QLatin1StringView LowestTerms("lowestTerms");
enum { ToImproper = 1, ToMixed = 2, BothWays = 3 };

// Every problem the settings admit: a direction, a whole part w >= 1 and a proper fraction n/d with
// d >= 2, numbered so that one index names one problem.
struct MixedNumbers {
    explicit MixedNumbers(const ActivitySettings &s, int conversion)
        : wholes(DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1'000'000))
        , denominators(DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1'000'000))
        , directions(conversion == BothWays ? 2 : 1)
        , firstDirection(conversion == ToMixed ? ToMixed : ToImproper)
    {
        for (std::int64_t d = denominators.first; d <= denominators.last; ++d)
            fractionsPerWhole += d - 1;
    }

    std::int64_t size() const { return directions * wholes.size() * fractionsPerWhole; }

    struct Problem {
        int direction;
        std::int64_t whole;
        std::int64_t numerator;
        std::int64_t denominator;
        auto key() const { return std::tuple(direction, whole, numerator, denominator); }
    };

    Problem at(std::int64_t index) const
    {
        const std::int64_t perDirection = wholes.size() * fractionsPerWhole;
        Problem p{};
        p.direction = index / perDirection == 0 ? firstDirection : ToMixed;
        index %= perDirection;
        p.whole = wholes.first + index / fractionsPerWhole;
        index %= fractionsPerWhole;
        for (std::int64_t d = denominators.first;; ++d) {
            if (index < d - 1) {
                p.denominator = d;
                p.numerator = index + 1;
                return p;
            }
            index -= d - 1;
        }
    }

    DrawRange wholes;
    DrawRange denominators;
    std::int64_t directions;
    int firstDirection;
    std::int64_t fractionsPerWhole = 0;
};

// x/y in the key's 8-point fractions, as the other keys set them; reduced first when asked.
void addFraction(AnswerText &answer, std::int64_t x, std::int64_t y, bool lowest)
{
    const std::int64_t g = lowest ? gcd(double(x), double(y)) : 1;
    answer.addSmall(numberText(x / g) + QLatin1Char('/') + digits(y / g));
}

// The rewriting as it is done by hand, to lowest terms when asked.
worked::Working conversionWorking(const MixedNumbers::Problem &p, bool toImproper, bool lowest)
{
    using namespace worked;
    Working working;
    const std::int64_t improper = p.whole * p.denominator + p.numerator;
    if (toImproper) {
        addImproperSteps(working, {{p.whole, p.numerator, p.denominator}});
        if (lowest)
            addLowestTermsSteps(working, improper, p.denominator, false);
    } else if (lowest) {
        addLowestTermsSteps(working, improper, p.denominator);
    } else {
        working.add(Rule::ToMixed)
            .words(QStringLiteral("Mixed number:"))
            .chain(Chain(Term::fraction(improper, p.denominator))
                       .equals(Term::fraction(p.whole * p.denominator, p.denominator) +
                               Term::fraction(p.numerator, p.denominator))
                       .equals(Term::mixed(p.whole, p.numerator, p.denominator)));
    }
    return working;
}

// The problem as the errors read it: the mixed number w n/d, or the improper fraction N/d.
ChoiceProblem choiceProblem(const MixedNumbers::Problem &p)
{
    ChoiceProblem numbers;
    numbers.operation = p.direction;
    numbers.b = p.denominator;
    if (p.direction == ToImproper) {
        numbers.w1 = p.whole;
        numbers.a = p.numerator;
    } else {
        numbers.a = p.whole * p.denominator + p.numerator;
    }
    return numbers;
}

Ratio rightAnswer(const MixedNumbers::Problem &p)
{
    return Ratio(p.whole * p.denominator + p.numerator, p.denominator);
}

// How the options are written, as the answers are: improper fractions over the problem's denominator, or
// mixed numbers with their fraction over it; in lowest terms when the teacher asks for them, and where a
// value cannot be written over that denominator.
std::function<OptionShape(Ratio)> optionShape(int direction, std::int64_t denominator, bool lowest)
{
    return [=](Ratio v) {
        OptionShape shape;
        const bool overDenominator = !lowest && denominator % v.denominator() == 0;
        const std::int64_t scale = overDenominator ? denominator / v.denominator() : 1;
        if (direction == ToImproper) {
            shape.numerator = v.numerator() * scale;
            shape.denominator = v.denominator() * scale;
            return shape;
        }
        shape = lowestTermsShape(v);
        if (shape.denominator > 0) {
            shape.numerator *= scale;
            shape.denominator *= scale;
        }
        return shape;
    };
}

} // namespace

std::optional<QString> checkMixedImproper(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const MixedNumbers problems(s, BothWays);
    if (problems.wholes.size() == 0)
        return QStringLiteral("A mixed number needs a whole part of at least 1, and the whole parts %1 hold "
                              "none. Please raise the highest whole part.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax));
    if (problems.denominators.size() == 0)
        return QStringLiteral(
                   "A mixed number needs a denominator of at least 2, and the denominators %1 hold "
                   "none. Please raise the highest denominator.")
            .arg(typedRange(s.denominatorMin, s.denominatorMax));
    const std::int64_t distinct = MixedNumbers(s, choiceValue(s, Conversion)).size();
    if (distinct < s.questionCount)
        return tooFewProblems(distinct, s.questionCount);
    return std::nullopt;
}

QString mixedImproperDirections(const ActivitySettings &s)
{
    const int conversion = choiceValue(s, Conversion);
    QString text =
        conversion == ToImproper ? QStringLiteral("Directions: Write each mixed number as an improper "
                                                  "fraction.")
        : conversion == ToMixed  ? QStringLiteral("Directions: Write each improper fraction as a "
                                                   "mixed number.")
                                 : QStringLiteral("Directions: Write each mixed number as an improper "
                                                   "fraction and each improper fraction as a mixed "
                                                   "number.");
    if (choiceValue(s, LowestTerms))
        text += QStringLiteral(" Give every answer in its lowest terms.");
    return text;
}

void generateMixedImproper(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    const bool lowest = choiceValue(s, LowestTerms) != 0;
    const MixedNumbers problems(s, choiceValue(s, Conversion));
    if (problems.size() < s.questionCount)
        throw GenerationError("the ranges hold fewer different problems than the worksheet asks for");

    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    canvas.width = 85;
    constexpr int Spacing = 28;
    const bool multipleChoice = ChoiceSheet::wanted(s);
    BandLayout bands(context, multipleChoice
                                  ? ChoiceSheet::plan(2)
                                  : BandLayout::Plan{.firstColumn = 2, .perBand = 3, .bandRows = 4});
    std::optional<ChoiceSheet> choices = ChoiceSheet::forSheet(context);
    std::set<std::tuple<int, std::int64_t, std::int64_t, std::int64_t>> used;

    for (int i = 1; i <= s.questionCount; ++i) {
        context.random.reseedFromClock();
        MixedNumbers::Problem p{};
        std::optional<OptionSet> options;
        DrawLimit limit;
        do {
            limit.count();
            p = problems.at(uniformIndex(context.random, problems.size()));
            options.reset();
            if (choices && !used.contains(p.key()))
                options = choices->options(choiceProblem(p), rightAnswer(p),
                                           optionShape(p.direction, p.denominator, lowest));
        } while ((choices && !options) || !used.insert(p.key()).second);
        const std::int64_t improper = p.whole * p.denominator + p.numerator;

        const int row = canvas.row;
        const bool toImproper = p.direction == ToImproper;
        // A whole number takes the problem's first cell, which a label of two digits would touch ("10)2"):
        // such a label starts a column further left, as longer labels do.
        const int shift = bands.placeLabel(i, u")  ", toImproper ? 1 : 2);
        const int start = canvas.column + 4 + shift;
        const QString n = digits(toImproper ? p.numerator : improper);
        placeFraction(canvas, row, start, toImproper ? p.whole : 0, n, digits(p.denominator), u"  =");
        bands.wrote(start + leadLength(toImproper ? p.whole : 0) + int(n.size()) + 4);
        canvas.column += Spacing;
        if (options)
            choices->place(row, *options);
        bands.endProblem();

        KeyAnswer answer{numberText(i) + QLatin1String(")  "), {}};
        if (toImproper) {
            addFraction(answer.text, improper, p.denominator, lowest);
        } else {
            answer.text.add(numberText(p.whole) + QLatin1String("  "));
            addFraction(answer.text, p.numerator, p.denominator, lowest);
        }
        answer.value = worked::Rational(improper, p.denominator);
        if (context.showsWorking())
            answer.working = conversionWorking(p, toImproper, lowest);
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

} // namespace

QList<Misconception> mixedImproperMisconceptions()
{
    // Each offered on its direction: to improper fractions, the mixed number w a/b; to mixed numbers, the
    // improper fraction a/b.
    return {
        {ToImproper,
         QStringLiteral("multiplies the whole number by the numerator instead of the denominator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.a + p.b, p.b); }},
        {ToImproper, QStringLiteral("adds the whole number to the numerator instead of renaming it"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 + p.a, p.b); }},
        {ToImproper,
         QStringLiteral("multiplies the whole number by the denominator and forgets the numerator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.b, p.b); }},
        {ToImproper, QStringLiteral("subtracts the numerator instead of adding it"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.b - p.a, p.b); }},
        {ToImproper, QStringLiteral("multiplies the whole number by the fraction"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.a, p.b); }},
        {ToMixed, QStringLiteral("swaps the whole number and the remainder"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.a % p.b) + Ratio(p.a / p.b, p.b); }},
        {ToMixed, QStringLiteral("leaves out the remainder"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.a / p.b); }},
        {ToMixed, QStringLiteral("writes the remainder over the numerator instead of the denominator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.a / p.b) + Ratio(p.a % p.b, p.a); }},
        {ToMixed, QStringLiteral("writes how often the denominator goes in over the denominator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.a / p.b, p.b); }},
        {ToMixed, QStringLiteral("adds the remainder to the whole number"),
         [](const ChoiceProblem &p) -> Answer {
             return Ratio(p.a / p.b + p.a % p.b) + Ratio(p.a % p.b, p.b);
         }},
    };
}

std::optional<QString> checkMixedImproperChoices(const ActivitySettings &s)
{
    const Activity *activity = activityFor(s);
    if (!activity || s.questionCount <= 0)
        return std::nullopt;
    const bool lowest = choiceValue(s, LowestTerms) != 0;
    const MixedNumbers problems(s, choiceValue(s, Conversion));
    // Every problem comes once on a sheet: enough of them must offer four options.
    std::int64_t offering = 0;
    for (std::int64_t k = 0; k < problems.size() && offering < s.questionCount; ++k) {
        const MixedNumbers::Problem p = problems.at(k);
        if (ChoiceSheet::admitsOptions(activity->misconceptions, choiceProblem(p), rightAnswer(p),
                                       optionShape(p.direction, p.denominator, lowest)))
            ++offering;
    }
    if (offering >= s.questionCount)
        return std::nullopt;
    return tooFewChoiceProblems(offering, s.questionCount);
}

} // namespace tw
