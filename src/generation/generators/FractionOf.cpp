// A fraction of a quantity: "3/4 of 20 =", the fraction stacked, three to a band. The first range row gives
// the whole the fraction is taken of, the second the fraction's denominators; the fraction is proper and in
// lowest terms, a unit fraction for the youngest. Answers are whole numbers unless the teacher allows others,
// which the key gives in lowest terms. No problem comes twice on a sheet.

#include "generation/Activities.h"
#include "generation/AnswerKey.h"
#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generators/BandLayout.h"
#include "generators/ChoiceSheet.h"
#include "generators/StackedParts.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <tuple>
#include <vector>

namespace tw {

namespace {

// The activity's choices (Activities.cpp) and the values of the first.
constexpr QLatin1StringView FractionKind("fractionKind");
// Read as a switch: 0 admits whole answers only, any other value admits fractions as well.
constexpr QLatin1StringView FractionalAnswers("fractionalAnswers");
enum { UnitFractions = 1, AnyFractions = 2 };

// Every problem the settings admit: a proper fraction n/d in lowest terms and a whole q, with n q / d a
// whole number unless other answers are allowed; numbered so that one index names one problem.
class FractionsOf {
public:
    struct Problem {
        std::int64_t numerator;
        std::int64_t denominator;
        std::int64_t whole;
        // Names the problem by all three numbers, so 1/2 of 20 and 1/4 of 40 count as different
        // though both give 10.
        auto key() const { return std::tuple(numerator, denominator, whole); }
    };

    // Counts the problems without listing them: each fraction gets one entry, holding how many
    // problems there are up to and including its own. at() later works out the whole from an
    // index. The ranges are clamped first, so d is at least 2 and no division here is by zero.
    explicit FractionsOf(const ActivitySettings &s)
        : wholes(DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1'000'000))
        , denominators(DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1'000'000))
    {
        const bool unit = choiceValue(s, FractionKind) == UnitFractions;
        const bool wholeAnswers = choiceValue(s, FractionalAnswers) == 0;
        for (std::int64_t d = denominators.first; d <= denominators.last; ++d) {
            // The limit of 2 leaves n = 1 alone for unit fractions; otherwise n runs up to d - 1,
            // which keeps the fraction proper.
            for (std::int64_t n = 1; n < (unit ? 2 : d); ++n) {
                // Skips 2/4, which would stand beside 1/2 as a second form of the same fraction.
                if (gcd(double(n), double(d)) != 1)
                    continue;
                // n and d share no factor, so n q / d is whole exactly when d divides q.
                const std::int64_t count =
                    wholeAnswers ? floorDiv(wholes.last, d) - floorDiv(wholes.first - 1, d) : wholes.size();
                // For wholes 10 to 20 and d = 4 the count is 5 - 2 = 3, namely 12, 16 and 20. A
                // fraction with no whole gets no entry, so the running totals strictly increase,
                // as the search in at() expects.
                if (count <= 0)
                    continue;
                m_total += count;
                m_entries.push_back({n, d, wholeAnswers, m_total});
            }
        }
    }

    std::int64_t size() const { return m_total; }

    // Needs 0 <= index < size(); beyond that there is no entry to read. Take wholes 10 to 20 and
    // unit fractions with d = 4 and 5, whole answers only: the running totals are 3 and 6. Index 4
    // falls to d = 5 with k = 4 - 3 = 1, and the whole is (1 + 1 + 1) · 5 = 15.
    Problem at(std::int64_t index) const
    {
        // Finds the first entry whose total is greater than the index. An index equal to a total
        // belongs to the next entry, since indices start at 0.
        const auto entry = std::upper_bound(m_entries.begin(), m_entries.end(), index,
                                            [](std::int64_t k, const Entry &e) { return k < e.cumulative; });
        const std::int64_t previous = entry == m_entries.begin() ? 0 : std::prev(entry)->cumulative;
        const std::int64_t k = index - previous;
        const std::int64_t d = entry->denominator;
        const std::int64_t whole =
            entry->multiplesOnly ? (floorDiv(wholes.first - 1, d) + 1 + k) * d : wholes.first + k;
        return {entry->numerator, d, whole};
    }

    // Public so that checkFractionOf can tell which range is empty and name it in its message.
    DrawRange wholes;
    DrawRange denominators;

private:
    // Rounds down for negative a too, where plain division rounds towards 0: -1 over 4 gives -1,
    // not 0. b must be positive.
    static std::int64_t floorDiv(std::int64_t a, std::int64_t b)
    {
        return a >= 0 ? a / b : -((-a + b - 1) / b);
    }

    struct Entry {
        std::int64_t numerator;
        std::int64_t denominator;
        // Tells at() how to count through the wholes: in multiples of the denominator, or one by
        // one from the start of the range.
        bool multiplesOnly;
        std::int64_t cumulative;
    };
    std::vector<Entry> m_entries;
    std::int64_t m_total = 0;
};

// The problem as the errors read it: the fraction a/b and the whole w1.
ChoiceProblem choiceProblem(const FractionsOf::Problem &p)
{
    ChoiceProblem numbers;
    numbers.a = p.numerator;
    numbers.b = p.denominator;
    numbers.w1 = p.whole;
    return numbers;
}

Ratio rightAnswer(const FractionsOf::Problem &p)
{
    // Both ranges end at 1,000,000 at most, so the product stays below 10^12 and fits.
    return Ratio(p.numerator * p.whole, p.denominator);
}

} // namespace

std::optional<QString> checkFractionOf(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const FractionsOf problems(s);
    // The empty ranges are tested before the total, because either one also makes the total 0 and
    // would get the wrong advice.
    if (problems.wholes.size() == 0)
        return QStringLiteral("The wholes %1 hold no number of at least 1. Please raise the highest whole.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax));
    if (problems.denominators.size() == 0)
        return QStringLiteral("A fraction of a whole needs a denominator of at least 2, and the denominators "
                              "%1 hold none. Please raise the highest denominator.")
            .arg(typedRange(s.denominatorMin, s.denominatorMax));
    // With both ranges filled, this happens only when answers must be whole, as with wholes 1 to 3
    // and denominators 5 to 7. Once other answers are allowed, 1/d of any whole counts.
    if (problems.size() == 0)
        return QStringLiteral("No whole from %1 can be split into parts of any denominator from %2, so "
                              "every answer would be a fraction. Please choose wider ranges or allow "
                              "answers that are not whole numbers.")
            .arg(typedRange(s.numeratorMin, s.numeratorMax), typedRange(s.denominatorMin, s.denominatorMax));
    if (problems.size() < s.questionCount)
        return tooFewProblems(problems.size(), s.questionCount);
    return std::nullopt;
}

QString fractionOfDirections(const ActivitySettings &s)
{
    QString text = QStringLiteral("Directions: Find each fraction of the whole number.");
    if (choiceValue(s, FractionalAnswers))
        text += QStringLiteral(" Write an answer that is not a whole number as a fraction or mixed number in "
                               "lowest terms.");
    return text;
}

void generateFractionOf(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    const FractionsOf problems(s);
    // Without enough different problems the redraw loop below could not fill the sheet.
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
    // Lives outside the loop over the questions, so that a repeat is caught across the whole
    // sheet.
    std::set<std::tuple<std::int64_t, std::int64_t, std::int64_t>> used;

    for (int i = 1; i <= s.questionCount; ++i) {
        context.random.reseedFromClock();
        FractionsOf::Problem p{};
        std::optional<OptionSet> options;
        DrawLimit limit;
        do {
            limit.count();
            // Each problem has one index and so the same chance. A denominator with more
            // numerators or more wholes comes up more often.
            p = problems.at(uniformIndex(context.random, problems.size()));
            // Clears the options of a rejected try, which belong to other numbers.
            options.reset();
            // A used problem is about to be rejected, so no options are worked out for it; they
            // stay empty and the loop goes round again.
            if (choices && !used.contains(p.key()))
                options = choices->options(choiceProblem(p), rightAnswer(p), lowestTermsShape);
        } while ((choices && !options) || !used.insert(p.key()).second);

        const int row = canvas.row;
        const int shift = bands.placeLabel(i, u")  ", 2);
        const int start = canvas.column + 4 + shift;
        const QString n = digits(p.numerator);
        // The fraction's bar, then "of 20  =" level with it.
        placeFractionLine(canvas, row, start, 0, QLatin1Char('_') + n + QLatin1String("_ "));
        placeDenominator(canvas, row, start, 0, n, digits(p.denominator));
        // Allows for the numerator and the characters around it: with one digit, the tail starts 5
        // columns after start.
        const int tailStart = start + int(n.size()) + 4;
        const QString tail = QLatin1String("of ") + digits(p.whole) + QLatin1String("  =");
        canvas.putText(row, tailStart, tail);
        canvas.setLowered(row, tailStart, int(tail.size()));
        // Passes the last column written, counted inclusively: "of 20  =" has 8 characters and
        // ends at tailStart + 7.
        bands.wrote(tailStart + int(tail.size()) - 1);
        // A fixed step, whatever the length of the numbers, keeps the problems of a band in line.
        canvas.column += Spacing;
        if (options)
            choices->place(row, *options);
        bands.endProblem();

        KeyAnswer answer{numberText(i) + QLatin1String(")  "),
                         fractionAnswer(p.numerator * p.whole, p.denominator)};
        answer.value = worked::Rational(p.numerator * p.whole, p.denominator);
        if (context.showsWorking())
            answer.working = worked::fractionOfWorking(p.numerator, p.denominator, p.whole);
        // The answer has to be marked before it is handed to the context below.
        if (options)
            choices->mark(answer, i, *options);
        context.answer(answer);
    }
    bands.finish();
    if (choices)
        choices->finish();
}

// ---- Multiple choice ------------------------------------------------------------------------------

QList<Misconception> fractionOfMisconceptions()
{
    // a/b of w1.
    using Answer = std::optional<Ratio>;
    // For 3/4 of 20, where 15 is right, these give 80/3, 60, 5, 5, 80 and 20/3. Some coincide with
    // each other or with the right answer: for 1/2 of 20, where 10 is right, only 40 and 20 are
    // left as wrong answers. That is why a problem can fail to offer enough options. The divisors
    // a and b are never 0, as a is at least 1 and b at least 2.
    return {
        {AnyProblem, QStringLiteral("divides by the numerator and multiplies by the denominator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.b, p.a); }},
        {AnyProblem, QStringLiteral("multiplies by the numerator and does not divide"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.a); }},
        {AnyProblem, QStringLiteral("divides by the denominator and does not multiply"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1, p.b); }},
        {AnyProblem, QStringLiteral("finds the part that is left instead of the fraction"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * (p.b - p.a), p.b); }},
        {AnyProblem, QStringLiteral("multiplies the whole by the denominator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1 * p.b); }},
        {AnyProblem, QStringLiteral("divides by the numerator"),
         [](const ChoiceProblem &p) -> Answer { return Ratio(p.w1, p.a); }},
    };
}

std::optional<QString> checkFractionOfChoices(const ActivitySettings &s)
{
    const Activity *activity = activityFor(s);
    if (!activity || s.questionCount <= 0)
        return std::nullopt;
    // Every problem comes once on a sheet: enough of them must offer four options.
    const FractionsOf problems(s);
    std::int64_t offering = 0;
    // Stops as soon as enough problems are found; when it runs to the end, offering is the exact
    // number the message reports.
    for (std::int64_t k = 0; k < problems.size() && offering < s.questionCount; ++k) {
        const FractionsOf::Problem p = problems.at(k);
        // Uses the same numbers, right answer and shape as the draw in generateFractionOf; if the
        // two differed, this check could accept settings whose sheet cannot be filled.
        if (ChoiceSheet::admitsOptions(activity->misconceptions, choiceProblem(p), rightAnswer(p),
                                       lowestTermsShape))
            ++offering;
    }
    if (offering >= s.questionCount)
        return std::nullopt;
    return tooFewChoiceProblems(offering, s.questionCount);
}

} // namespace tw
