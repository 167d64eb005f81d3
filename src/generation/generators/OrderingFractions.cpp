// Ordering fractions: three to five fractions side by side, stacked, with a row of empty fraction bars
// below them joined by "<" or ">" for the student to write them in order; two or one problems to a band.
// All fractions of a problem share one denominator or no two share one, as the teacher chose; mixed
// numbers (whole parts 1 and 2) come in when asked. No two fractions of a problem have the same value, and
// no problem comes twice on a sheet. The key lists each problem's fractions in order, as they were shown.

#include "generation/Activities.h"
#include "generation/AnswerKey.h"
#include "generation/Composition.h"
#include "generation/DrawLimit.h"
#include "generation/Feasibility.h"
#include "generation/FractionDraws.h"
#include "generation/FractionPlacement.h"
#include "generation/NumberHelpers.h"
#include "generation/RichTextDocument.h"
#include "generators/BandLayout.h"
#include "generators/StackedParts.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>
#include <vector>

namespace tw {

namespace {

// The activity's choices (Activities.cpp).
constexpr QLatin1StringView Order("order");
constexpr QLatin1StringView OrderLength("orderLength");
constexpr QLatin1StringView MixedNumbers("mixedNumbers");
enum { LeastFirst = 1, GreatestFirst = 2 };

// One fraction of a problem: whole part w (0 for none), proper fraction n/d.
struct Item {
    std::int64_t whole;
    std::int64_t numerator;
    std::int64_t denominator;

    friend bool operator<(const Item &x, const Item &y)
    {
        return std::tie(x.denominator, x.whole, x.numerator) < std::tie(y.denominator, y.whole, y.numerator);
    }
    friend bool operator==(const Item &x, const Item &y) = default;
};

bool sameValue(const Item &x, const Item &y)
{
    return (x.whole * x.denominator + x.numerator) * y.denominator ==
           (y.whole * y.denominator + y.numerator) * x.denominator;
}

bool lessInValue(const Item &x, const Item &y)
{
    return (x.whole * x.denominator + x.numerator) * y.denominator <
           (y.whole * y.denominator + y.numerator) * x.denominator;
}

// What a problem may hold: its size, whether its fractions share their denominator, and for each
// denominator of the range the fractions with it.
class OrderingSpace {
public:
    explicit OrderingSpace(const ActivitySettings &s)
        : length(std::clamp(choiceValue(s, OrderLength), 3, 5))
        , sameDenominators(s.sameDenominators)
    {
        const DrawRange numerators = DrawRange::of(s.numeratorMin, s.numeratorMax).clamped(1, 1'000'000);
        const DrawRange denominators =
            DrawRange::of(s.denominatorMin, s.denominatorMax).clamped(2, 1'000'000);
        const std::int64_t wholes = choiceValue(s, MixedNumbers) ? 2 : 0;
        for (std::int64_t d = denominators.first; d <= denominators.last; ++d) {
            std::vector<Item> items;
            for (std::int64_t w = 0; w <= wholes; ++w)
                for (std::int64_t n = numerators.first; n <= std::min(numerators.last, d - 1); ++n)
                    items.push_back({w, n, d});
            if (!items.empty())
                byDenominator.push_back(std::move(items));
        }
        for (const std::vector<Item> &items : byDenominator)
            all.insert(all.end(), items.begin(), items.end());
    }

    // How many different problems there are, counted up to `enough` (no further: there may be billions).
    std::int64_t count(std::int64_t enough) const
    {
        std::int64_t total = 0;
        if (sameDenominators) {
            // One denominator's fractions all differ in value: any `length` of them make a problem.
            for (const std::vector<Item> &items : byDenominator) {
                total += choose(std::int64_t(items.size()), length, enough - total);
                if (total >= enough)
                    return enough;
            }
            return total;
        }
        std::vector<Item> chosen;
        countUnlike(0, chosen, total, enough);
        return total;
    }

    // A problem drawn uniformly from all of them: its fractions in the order drawn.
    std::vector<Item> draw(Random &random) const
    {
        DrawLimit limit;
        for (;;) {
            limit.count();
            const std::vector<Item> &pool = sameDenominators ? poolOfSameDenominator(random) : all;
            std::vector<Item> items;
            for (int k = 0; k < length; ++k)
                items.push_back(pool[std::size_t(uniformIndex(random, std::int64_t(pool.size())))]);
            if (admits(items))
                return items;
        }
    }

    int length;
    bool sameDenominators;

private:
    static std::int64_t choose(std::int64_t n, std::int64_t k, std::int64_t enough)
    {
        if (k > n)
            return 0;
        std::int64_t c = 1;
        for (std::int64_t i = 1; i <= k; ++i) {
            c = c * (n - k + i) / i; // exact: c is C(n - k + i, i) after each step
            if (c >= enough)
                return enough;
        }
        return c;
    }

    bool admits(const std::vector<Item> &items) const
    {
        for (std::size_t i = 0; i < items.size(); ++i)
            for (std::size_t j = i + 1; j < items.size(); ++j) {
                if (sameValue(items[i], items[j]))
                    return false;
                if (!sameDenominators && items[i].denominator == items[j].denominator)
                    return false;
            }
        return true;
    }

    // Sets of fractions of different denominators, the denominators rising: every set once.
    void countUnlike(std::size_t from, std::vector<Item> &chosen, std::int64_t &total,
                     std::int64_t enough) const
    {
        if (int(chosen.size()) == length) {
            ++total;
            return;
        }
        const std::size_t needed = std::size_t(length) - chosen.size();
        for (std::size_t g = from; g + needed <= byDenominator.size() && total < enough; ++g) {
            for (const Item &item : byDenominator[g]) {
                if (std::any_of(chosen.begin(), chosen.end(),
                                [&item](const Item &c) { return sameValue(c, item); }))
                    continue;
                chosen.push_back(item);
                countUnlike(g + 1, chosen, total, enough);
                chosen.pop_back();
                if (total >= enough)
                    return;
            }
        }
    }

    // A denominator picked with the weight of the problems it makes, so that every problem is as likely.
    const std::vector<Item> &poolOfSameDenominator(Random &random) const
    {
        std::vector<std::int64_t> weights;
        std::int64_t sum = 0;
        constexpr std::int64_t Huge = std::int64_t(1) << 60;
        for (const std::vector<Item> &items : byDenominator) {
            sum += choose(std::int64_t(items.size()), length, Huge);
            weights.push_back(sum);
        }
        const std::int64_t k = uniformIndex(random, sum);
        const auto at = std::upper_bound(weights.begin(), weights.end(), k);
        return byDenominator[std::size_t(at - weights.begin())];
    }

    std::vector<std::vector<Item>> byDenominator;
    std::vector<Item> all;
};

// The key's fraction: the whole part, then n/d in the key's 8 points, as the sheet shows it.
void addItem(AnswerText &answer, const Item &item)
{
    if (item.whole > 0)
        answer.add(numberText(item.whole) + QLatin1String("  "));
    answer.addSmall(numberText(item.numerator) + QLatin1Char('/') + digits(item.denominator));
}

// The fractions in order as it is found by hand: mixed numbers as improper fractions, a common denominator
// found a pair at a time, each fraction renamed to it, and the numerators compared.
worked::Working orderingWorking(const std::vector<Item> &ordered, bool greatestFirst)
{
    using namespace worked;
    Working working;
    std::vector<MixedOperand> mixed;
    for (const Item &item : ordered)
        if (item.whole > 0)
            mixed.push_back({item.whole, item.numerator, item.denominator});
    addImproperSteps(working, mixed);
    std::int64_t common = ordered.front().denominator;
    bool same = true;
    for (const Item &item : ordered)
        same = same && item.denominator == common;
    if (!same) {
        Step &step = working.add(Rule::CommonDenominator).words(QStringLiteral("Common denominator:"));
        // A pair at a time; a denominator the common one holds already adds nothing.
        for (std::size_t k = 1; k < ordered.size(); ++k) {
            const std::int64_t next = std::lcm(common, ordered[k].denominator);
            if (next == common && k + 1 < ordered.size())
                continue;
            step.chain(Chain(Term::lcd(common, ordered[k].denominator)).equals(next));
            common = next;
        }
        Step &renamed = working.add(Rule::Rename).words(QStringLiteral("Renamed:"));
        for (const Item &item : ordered)
            if (item.denominator != common)
                renamed.chain(scaledChain(item.whole * item.denominator + item.numerator, item.denominator,
                                          common / item.denominator));
    }
    const auto over = [common](const Item &item) {
        return Term::fraction((item.whole * item.denominator + item.numerator) * (common / item.denominator),
                              common);
    };
    Chain order(over(ordered.front()));
    for (std::size_t k = 1; k < ordered.size(); ++k)
        order.then(greatestFirst ? Relation::Greater : Relation::Less, over(ordered[k]));
    working.add(Rule::CompareNumerators).words(QStringLiteral("Compared by their numerators:")).chain(order);
    return working;
}

} // namespace

std::optional<QString> checkOrderingFractions(const ActivitySettings &s)
{
    if (s.questionCount <= 0)
        return std::nullopt;
    const OrderingSpace space(s);
    const std::int64_t distinct = space.count(s.questionCount);
    if (distinct >= s.questionCount)
        return std::nullopt;
    if (distinct == 0)
        return space.sameDenominators
                   ? QStringLiteral(
                         "No denominator from %1 has %2 different proper fractions with numerators "
                         "from %3. Please choose higher denominators or a wider range of "
                         "numerators.")
                         .arg(typedRange(s.denominatorMin, s.denominatorMax))
                         .arg(space.length)
                         .arg(typedRange(s.numeratorMin, s.numeratorMax))
                   : QStringLiteral("These number ranges do not give %1 proper fractions of different "
                                    "denominators and values. Please choose a wider range of "
                                    "denominators.")
                         .arg(space.length);
    return tooFewProblems(distinct, s.questionCount);
}

QString orderingDirections(const ActivitySettings &s)
{
    return choiceValue(s, Order) == GreatestFirst
               ? QStringLiteral("Directions: Write the fractions of each problem in order from greatest to "
                                "least.")
               : QStringLiteral("Directions: Write the fractions of each problem in order from least to "
                                "greatest.");
}

void generateOrderingFractions(GenerationContext &context)
{
    const ActivitySettings &s = context.settings;
    ProblemCanvas &canvas = context.canvas;
    const OrderingSpace space(s);
    if (space.count(s.questionCount) < s.questionCount)
        throw GenerationError("the ranges hold fewer different problems than the worksheet asks for");
    const bool greatestFirst = choiceValue(s, Order) == GreatestFirst;

    // Numerators and whole parts have at most two digits and one: a fraction takes " _99_" or "2 _99_",
    // and three blanks part them. The answer row's bars are a little wider, for handwriting, parted by
    // "  <  ". A band holds two problems that fit in half the width.
    // Mixed numbers on any level of the sheet widen every level alike.
    const QList<ActivitySettings> levels = context.layoutSettings();
    const bool wide = std::any_of(levels.begin(), levels.end(), [](const ActivitySettings &level) {
        return choiceValue(level, MixedNumbers) != 0;
    });
    const int fractionStep = (wide ? 2 : 1) + 4 + 3;
    const int fractionsWidth = space.length * fractionStep - 3;
    const int slotWidth = wide ? 6 : 5;
    const int slotsWidth = space.length * slotWidth + (space.length - 1) * 5;
    const int problemWidth = 4 + std::max(fractionsWidth, slotsWidth + 1);
    const int perBand = problemWidth <= 40 ? 2 : 1;
    canvas.clearCells();
    canvas.clearLowered();
    canvas.clearUnderlined();
    canvas.width = 85;
    BandLayout bands(context, {.firstColumn = 2, .perBand = perBand, .bandRows = 5, .closingRows = 5});
    std::set<std::vector<Item>> used;
    const QString relation = greatestFirst ? QStringLiteral(">") : QStringLiteral("<");

    for (int i = 1; i <= s.questionCount; ++i) {
        context.random.reseedFromClock();
        std::vector<Item> items;
        DrawLimit limit;
        for (;;) {
            limit.count();
            items = space.draw(context.random);
            std::vector<Item> sorted = items;
            std::sort(sorted.begin(), sorted.end());
            if (used.insert(sorted).second)
                break;
        }

        const int row = canvas.row;
        const int first = canvas.column;
        // A whole number in the problem's first cell would touch a label of two digits ("10)1").
        const int shift = bands.placeLabel(i, u")  ", items.front().whole > 0 ? 1 : 2);
        int column = first + 4 + shift;
        for (const Item &item : items) {
            const QString n = digits(item.numerator);
            placeFraction(canvas, row, column, item.whole, n, digits(item.denominator), u" ");
            column += leadLength(item.whole) + int(n.size()) + 2 + 3;
        }
        bands.wrote(column - 3);

        // The answer row two rows below: bars to write the fractions on, in order.
        const QString bar(slotWidth, QLatin1Char('_'));
        int slot = first + 4 + shift + 1;
        for (int k = 0; k < space.length; ++k) {
            canvas.putText(row + 3, slot, bar);
            slot += int(bar.size());
            if (k + 1 < space.length) {
                canvas.putText(row + 3, slot, QLatin1String("  ") + relation + QLatin1String("  "));
                slot += 5;
            }
        }
        canvas.column = first + (perBand == 2 ? 42 : 0);
        bands.endProblem();

        std::sort(items.begin(), items.end(), [greatestFirst](const Item &x, const Item &y) {
            return greatestFirst ? lessInValue(y, x) : lessInValue(x, y);
        });
        KeyAnswer answer{numberText(i) + QLatin1String(")  "), {}};
        for (std::size_t k = 0; k < items.size(); ++k) {
            if (k > 0)
                answer.text.add(QLatin1String("  ") + relation + QLatin1Char(' '));
            addItem(answer.text, items[k]);
        }
        if (context.showsWorking())
            answer.working = orderingWorking(items, greatestFirst);
        context.answer(answer);
    }
    bands.finish();
}

} // namespace tw
